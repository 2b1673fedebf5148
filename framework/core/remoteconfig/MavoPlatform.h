#pragma once
// Custom signals for remote configuration: the signals become one compact JSON object and go to
// the framework's Android bridge class on the main thread, whose integer answer is the result.
// Bridge failures come back as `Failed`, never as an error; only a map that cannot be written as
// JSON (a text that is not UTF-8) fails the task.
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/remoteconfig/RemoteConfigTypes.h"
#include "framework/core/utils/ObjectValue.h"
#include "platform/remoteconfig/RemoteConfigBridge.h"

namespace mavo::sdk::framework {

class MavoPlatform {
 public:
  static constexpr const char* Tag = "MavoPlatform";
  static constexpr int SetCustomSignalsTimeoutMs = 500;  // not used by the Android road

  static engine::Task<MavoRemoteConfigCustomSignalsResult> SetCustomSignalsAsync(const ObjectMap& signals);
  // No app name: the default app ("" sent, "<default>" logged); no map: "{}".
  static engine::Task<MavoRemoteConfigCustomSignalsResult> SetCustomSignalsAsync(
      std::optional<std::string> appName, std::optional<ObjectMap> signals);
  static engine::Task<MavoRemoteConfigCustomSignalsResult> SetCustomSignalsOnMainThreadAsync(
      std::optional<std::string> appName, std::string payload);
  static MavoRemoteConfigCustomSignalsResult HandleSetCustomSignalsResult(MavoRemoteConfigCustomSignalsResult result);
};

class MavoPlatformImpl {
 public:
  static constexpr const char* BridgeClassName = platform::firebase::RemoteConfigBridge::kClassName;

  // Complete when returned.
  static engine::Task<MavoRemoteConfigCustomSignalsResult> SetFirebaseRemoteConfigCustomSignals(
      const std::optional<std::string>& appName, const std::string& customSignalsJson);
};

}  // namespace mavo::sdk::framework
