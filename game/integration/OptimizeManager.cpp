/*
 * Decides whether the device is low end by running a remotely delivered rule over facts read from
 * the device. `Init` turns the rule text into an evaluator, and `IsLowEndDevice` has
 * `CheckLowEndDevice` gather the facts and evaluate them. The evaluator and the remembered answer
 * belong together: a new evaluator clears the answer. `RevaRUVService` calls `Init` from its
 * remote-fetch handler, and until a rule has been accepted the default answer applies.
 */
#include "game/integration/OptimizeManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "platform/native/JavaObject.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::PlatformUtils;

// The variable exists for its initializer, which registers the reset while the program's static
// objects are being set up.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { OptimizeManager::Reset(); });

// The Android API level, read from the platform through the native seam; 0 when it cannot be.
int32_t AndroidSdkVersion() {
  // The `$` joins outer and nested class in a Java binary name. A failed read is logged in both
  // logs, and its 0 then enters the rule's facts as "android_sdk_version".
  try {
    const auto version = platform::native::JavaClass::Find("android.os.Build$VERSION").GetStatic<int32_t>("SDK_INT");
    engine::Log::Warning("[SDK] --- Android SDK Version:" + std::to_string(version));
    return version;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    LegacySDKProxy::LogException(e);
    return 0;
  }
}

// `dump()` would put quotes around a text, so texts are taken out directly: a model logs as
// unknown, not "unknown", and a flag as true.
std::string Shown(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

OptimizeManager& OptimizeManager::Instance() {
  static OptimizeManager instance;
  return instance;
}

// Assigns a fresh state to the existing object, so references obtained from `Instance()` stay
// valid.
void OptimizeManager::Reset() { Instance() = OptimizeManager(); }

void OptimizeManager::Init() {
  // The empty default makes an absent key and an empty rule look alike; both leave the evaluator
  // and the remembered answer untouched.
  const std::string rule = LegacySDKProxy::GetRemoteString(LOW_END_DEVICE_RULE_REMOTE_KEY, "");
  if (rule.empty()) {
    Log::E(std::string("Can not get remote key [") + LOW_END_DEVICE_RULE_REMOTE_KEY + "]", Tag);
    return;
  }
  try {
    Log::D("ruleJson = " + rule, Tag);
    // The answer is cleared after `Create` has succeeded. If `Create` throws, the old evaluator
    // and the answer computed from it both stay.
    _lowEndConditionRuleEvaluator = ConditionRuleEvaluator::Create(rule);
    _isLowEndDevice.reset();
  } catch (const std::exception& e) {
    Log::E(std::string("Init error: ") + e.what(), Tag);
  }
}

bool OptimizeManager::IsLowEndDevice(std::string_view scene) {
  if (!scene.empty()) return CheckLowEndDevice();
  // An answer given before the first rule arrives is the default false, and it is kept until
  // `Init` accepts a rule.
  if (!_isLowEndDevice) _isLowEndDevice = CheckLowEndDevice();
  return *_isLowEndDevice;
}

ConditionRuleEvaluator::Context OptimizeManager::DeviceContext() {
  const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
  // The API level first among the whole-number facts: its read can fail and is logged.
  const int32_t androidSdk = AndroidSdkVersion();
  // The engine's model name is preferred, then the platform's, then a fixed word, so the rule
  // never sees an empty model.
  std::string model = device.DeviceModel();
  if (model.empty()) model = PlatformUtils::Model();
  if (model.empty()) model = "unknown";
  // Negative sizes and counts are raised to 0, so a reading of -1 becomes 0. The iOS version is a
  // constant 0, which keeps that key present for rules that name it.
  return {
      {"cpu", device.ProcessorType()},
      {"model", model},
      {"brand", PlatformUtils::Brand()},
      {"is_tablet", PlatformUtils::IsTablet()},
      {"memory_size", std::max(0, device.SystemMemoryMb())},
      {"android_sdk_version", androidSdk},
      {"ios_os_version", 0},
      {"cpu_core_number", std::max(0, device.ProcessorCount())},
      {"dpi", static_cast<double>(device.Dpi())},
  };
}

bool OptimizeManager::CheckLowEndDevice() const {
  Log::D(std::string("_lowEndConditionRuleEvaluator = ") + (_lowEndConditionRuleEvaluator ? "not null" : "null") +
             ", return DEFAULT_EVALUATE_LOW_END_DEVICE",
         Tag);
  if (!_lowEndConditionRuleEvaluator) return DEFAULT_EVALUATE_LOW_END_DEVICE;
  try {
    const ConditionRuleEvaluator::Context context = DeviceContext();
    for (const auto& [name, value] : context) Log::D(name + " : " + Shown(value), Tag);
    // Any state other than `True` counts as not low end.
    return _lowEndConditionRuleEvaluator->Evaluate(context) == static_cast<int32_t>(RuleEvalState::True);
  } catch (const std::exception& e) {
    Log::E(std::string("IsLowEndDevice error: ") + e.what(), Tag);
    return DEFAULT_EVALUATE_LOW_END_DEVICE;
  }
}

}  // namespace game
