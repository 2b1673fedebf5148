#pragma once
// Service header.
// The advertising-id client of the phone's store services on the Java side:
//
//   com.google.android.gms.ads.identifier.AdvertisingIdClient
//     static getAdvertisingIdInfo(Context) -> AdvertisingIdClient$Info
//   AdvertisingIdClient$Info: getId() -> String, isLimitAdTrackingEnabled() -> boolean
//
// The id is the engine's advertising id ("--device ad-id=..."); the zero id means ad tracking is
// limited. A null context fails with java.lang.NullPointerException, as the client does.
namespace platform::playservices {

class AdvertisingIdClient {
 public:
  static constexpr const char* kClassName = "com.google.android.gms.ads.identifier.AdvertisingIdClient";

  // Adds the classes to the registry (it adds itself to JavaLibraries).
  static void Register();
};

}  // namespace platform::playservices
