#include "game/integration/OptimizeManager.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::Log;

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { OptimizeManager::Reset(); });

}  // namespace

OptimizeManager& OptimizeManager::Instance() {
  static OptimizeManager instance;
  return instance;
}

void OptimizeManager::Reset() { Instance() = OptimizeManager(); }

void OptimizeManager::Init() {
  const std::string rule = LegacySDKProxy::GetRemoteString(LOW_END_DEVICE_RULE_REMOTE_KEY, "");
  if (rule.empty()) {
    Log::E(std::string("Can not get remote key [") + LOW_END_DEVICE_RULE_REMOTE_KEY + "]", Tag);
    return;
  }
  Log::D("ruleJson = " + rule, Tag);
  _hasCached = false;
}

bool OptimizeManager::IsLowEndDevice(std::string_view scene) {
  if (!scene.empty()) return CheckLowEndDevice();
  if (!_hasCached) {
    _isLowEndDevice = CheckLowEndDevice();
    _hasCached = true;
  }
  return _isLowEndDevice;
}

bool OptimizeManager::CheckLowEndDevice() const {
  if (_decision) return _decision();
  Log::D("_lowEndConditionRuleEvaluator = null, return DEFAULT_EVALUATE_LOW_END_DEVICE", Tag);
  return DEFAULT_EVALUATE_LOW_END_DEVICE;
}

}  // namespace game
