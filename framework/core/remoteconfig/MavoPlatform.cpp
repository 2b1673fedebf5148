/*
 * Carries custom signals from a map to the Android bridge and its answer back as a result code.
 * The overloads meet in one coroutine that writes the JSON on the calling thread, then moves to
 * the main thread for the bridge call. The answer passes through HandleSetCustomSignalsResult,
 * which logs it and returns it unchanged.
 */
#include "framework/core/remoteconfig/MavoPlatform.h"

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {
namespace {

std::string Shown(const std::optional<std::string>& appName) { return appName ? *appName : "<default>"; }

nlohmann::json ToJson(const ObjectValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        // An empty value becomes JSON null, so its key still appears in the payload.
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else return v;
      },
      value);
}

}  // namespace

std::string CustomSignalsResultName(MavoRemoteConfigCustomSignalsResult result) {
  switch (result) {
    case MavoRemoteConfigCustomSignalsResult::Success: return "Success";
    case MavoRemoteConfigCustomSignalsResult::UnsupportedPlatform: return "UnsupportedPlatform";
    case MavoRemoteConfigCustomSignalsResult::Failed: return "Failed";
    case MavoRemoteConfigCustomSignalsResult::AppNotFound: return "AppNotFound";
    case MavoRemoteConfigCustomSignalsResult::InvalidJson: return "InvalidJson";
    case MavoRemoteConfigCustomSignalsResult::Timeout: return "Timeout";
  }
  // The bridge's integer is cast unchecked, so a code outside the enumerators can arrive here and
  // is shown as its number.
  return std::to_string(static_cast<int>(result));
}

// Not a coroutine itself: the map is copied into the by-value parameter during the call, so the
// caller's reference need not outlive it.
engine::Task<MavoRemoteConfigCustomSignalsResult> MavoPlatform::SetCustomSignalsAsync(const ObjectMap& signals) {
  return SetCustomSignalsAsync(std::nullopt, signals);
}

engine::Task<MavoRemoteConfigCustomSignalsResult> MavoPlatform::SetCustomSignalsAsync(
    std::optional<std::string> appName, std::optional<ObjectMap> signals) {
  // Starts as an object because a default json value is null and would be written as "null" when
  // there are no signals.
  nlohmann::json object = nlohmann::json::object();
  if (signals) {
    for (const auto& [key, value] : *signals) object[key] = ToJson(value);
  }
  // Strict: a text that is not UTF-8 fails here, and the caller sees the failure.
  const std::string payload = object.dump();
  // Logs the payload's size, not the signals themselves.
  Log::D("SetCustomSignals start appName:" + Shown(appName) + " payloadLength:" + std::to_string(payload.size()),
         Tag);
  co_return co_await SetCustomSignalsOnMainThreadAsync(std::move(appName), payload);
}

// Takes its arguments by value: they live in the coroutine frame across the thread switch, and the
// bridge call below refers to them there.
engine::Task<MavoRemoteConfigCustomSignalsResult> MavoPlatform::SetCustomSignalsOnMainThreadAsync(
    std::optional<std::string> appName, std::string payload) {
  co_await engine::SwitchToMainThread();
  const MavoRemoteConfigCustomSignalsResult result =
      co_await MavoPlatformImpl::SetFirebaseRemoteConfigCustomSignals(appName, payload);
  Log::D("SetCustomSignals non-iOS completed appName:" + Shown(appName) + " result:" + CustomSignalsResultName(result),
         Tag);
  co_return HandleSetCustomSignalsResult(result);
}

MavoRemoteConfigCustomSignalsResult MavoPlatform::HandleSetCustomSignalsResult(
    MavoRemoteConfigCustomSignalsResult result) {
  if (result == MavoRemoteConfigCustomSignalsResult::Timeout) Log::W("SetCustomSignals timed out on native bridge.", Tag);
  Log::D("SetCustomSignals result: " + std::to_string(static_cast<int>(result)), Tag);
  return result;
}

engine::Task<MavoRemoteConfigCustomSignalsResult> MavoPlatformImpl::SetFirebaseRemoteConfigCustomSignals(
    const std::optional<std::string>& appName, const std::string& customSignalsJson) {
  // Stands as the answer if the bridge class is not found or the call throws.
  MavoRemoteConfigCustomSignalsResult result = MavoRemoteConfigCustomSignalsResult::Failed;
  try {
    platform::native::JavaClass bridge = platform::native::JavaClass::Find(BridgeClassName);
    const int32_t code = bridge.CallStatic<int32_t>("setCustomSignals", appName.value_or(""), customSignalsJson);
    bridge.Release();
    result = static_cast<MavoRemoteConfigCustomSignalsResult>(code);
  } catch (const std::exception& e) {
    Log::E(std::string("SetFirebaseRemoteConfigCustomSignals failed: ") + e.what(), MavoPlatform::Tag);
  }
  // The bridge call above is synchronous, so the task merely wraps a finished result.
  return engine::FromResult(result);
}

}  // namespace mavo::sdk::framework
