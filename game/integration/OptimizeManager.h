#pragma once
// Whether the device counts as low end, by the remote rule "low_end_device_rule" (the rule
// language of ConditionRuleEvaluator) over the device's facts: "cpu", "model", "brand",
// "is_tablet", "memory_size" (MB), "android_sdk_version", "ios_os_version", "cpu_core_number"
// and "dpi". Without a rule, or when it cannot be evaluated, the device is not low end. A new
// rule comes with each remote fetch; an invalid one leaves the earlier rule in force.
#include <mutex>
#include <optional>
#include <string_view>

#include "game/integration/ConditionRuleEvaluator.h"

namespace game {

class OptimizeManager {
 public:
  static constexpr const char* Tag = "OptimizeManager";
  static constexpr const char* OPT_SCENE_ADS = "ads";
  static constexpr const char* LOW_END_DEVICE_RULE_REMOTE_KEY = "low_end_device_rule";
  static constexpr bool DEFAULT_EVALUATE_LOW_END_DEVICE = false;

  static OptimizeManager& Instance();

  // Reads the rule again; a valid one replaces the current rule and forgets the cached answer.
  void Init();
  // A scene ("ads") is evaluated afresh on every call; the empty scene keeps its first answer.
  bool IsLowEndDevice(std::string_view scene);

  // The facts the rule sees, read now.
  static ConditionRuleEvaluator::Context DeviceContext();

  static void Reset();

 private:
  OptimizeManager() = default;
  bool CheckLowEndDevice() const;

  std::optional<ConditionRuleEvaluator> _lowEndConditionRuleEvaluator;
  std::optional<bool> _isLowEndDevice;
};

}  // namespace game
