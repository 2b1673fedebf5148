#pragma once
// Whether the device counts as low end, by the remote rule "low_end_device_rule". The rule's
// evaluator comes with the device rules; until then no device is low end.
#include <functional>
#include <string_view>

namespace game {

class OptimizeManager {
 public:
  static constexpr const char* Tag = "OptimizeManager";
  static constexpr const char* OPT_SCENE_ADS = "ads";
  static constexpr const char* LOW_END_DEVICE_RULE_REMOTE_KEY = "low_end_device_rule";
  static constexpr bool DEFAULT_EVALUATE_LOW_END_DEVICE = false;

  static OptimizeManager& Instance();

  // Reads the rule again and forgets the cached answer.
  void Init();
  bool IsLowEndDevice(std::string_view scene);

  // Test control: the decision in place of the rule's; empty: the rule's again.
  void SetDecisionForTesting(std::function<bool()> decision) { _decision = std::move(decision); }

  static void Reset();

 private:
  OptimizeManager() = default;
  bool CheckLowEndDevice() const;

  std::function<bool()> _decision;
  bool _hasCached = false;
  bool _isLowEndDevice = false;
};

}  // namespace game
