#pragma once
// The three objects through which the plug-in talks back, each implementing one of its Java
// interfaces and handed to it in "initialize":
// - `RequestHandler` ("IRequestHandler"): "onResponse" passes the answer of a callback-style call
//   to the native call gate that made it (a gate that is gone drops it);
// - `RelayEventHandler` ("IRelayEventHandler"): each ad lifecycle call turns the plug-in's maps into
//   records and one relay event for the relay listener;
// - `AnalyticsEventHandler` ("IAnalyticsEventHandler"): "onEvent" gives the analytics listener an
//   `AnalyticsEvent`.
// They run on the plug-in's threads, several at once, and keep no state beyond their one field.
// Nothing raises back into the plug-in: a call that cannot be converted, read or delivered (the
// listener's own failure included) is one error entry of an `AdHandleResultFailedException`, and the
// next call is handled as usual.
#include <memory>
#include <string>

#include "framework/nativeads/jni/IPlexaAdsPlatformApi.h"
#include "platform/native/JavaProxy.h"

namespace mavo::varozu::platform::native {
class AndroidNativeGate;
}

namespace mavo::varozu::ads::plexaads {

// The Java package of the plug-in's classes and interfaces.
inline constexpr const char* PlexaAdsJavaPackage = "mavo.plexa.ads";

class RequestHandler : public ::platform::native::JavaProxy {
 public:
  static constexpr const char* JAVA_PROCESS_ENVENT_HANDLER = "mavo.plexa.ads.IRequestHandler";

  explicit RequestHandler(std::weak_ptr<platform::native::AndroidNativeGate> nativeGate);

 private:
  std::weak_ptr<platform::native::AndroidNativeGate> _nativeGate;
};

class RelayEventHandler : public ::platform::native::JavaProxy {
 public:
  static constexpr const char* JAVA_RELAY_EVENT_HANDLER = "mavo.plexa.ads.IRelayEventHandler";
  static constexpr const char* TAG = "RelayEventHandler";

  explicit RelayEventHandler(RelayEventListener relayEventListener);

 private:
  RelayEventListener _relayEventListener;
};

class AnalyticsEventHandler : public ::platform::native::JavaProxy {
 public:
  static constexpr const char* JAVA_ANALYTICS_EVENT_HANDLER = "mavo.plexa.ads.IAnalyticsEventHandler";
  static constexpr const char* TAG = "AnalyticsEventHandler";

  explicit AnalyticsEventHandler(AnalyticsEventListener analyticsEventListener);

 private:
  AnalyticsEventListener _analyticsEventListener;
};

}  // namespace mavo::varozu::ads::plexaads
