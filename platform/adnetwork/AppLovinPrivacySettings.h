#pragma once
// Service header.
// The MAX SDK's privacy settings class on the Java side ("com.applovin.sdk.AppLovinPrivacySettings"):
// its static setHasUserConsent(boolean, Context) records the user's consent, which the desktop's
// test ad network keeps for tests to read.
#include <optional>

namespace platform::adnetwork {

class AppLovinPrivacySettings {
 public:
  static constexpr const char* kClassName = "com.applovin.sdk.AppLovinPrivacySettings";

  // Adds the class to the native-class registry (it adds itself to JavaLibraries).
  static void Register();
  // The last consent set; none before any.
  static std::optional<bool> HasUserConsent();
  static int SetCount();
  static void Reset();
};

}  // namespace platform::adnetwork
