#pragma once
// Keeps at most one of its toggles on; without `allowSwitchOff`, exactly one once it has toggles.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class ComponentSchema;

class Toggle;

class ToggleGroup : public Behaviour<ToggleGroup> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  bool allowSwitchOff = false;

  ToggleGroup() = default;
  // Membership is not copied: cloned toggles join their cloned group when enabled.
  ToggleGroup(const ToggleGroup& other) : Behaviour<ToggleGroup>(other), allowSwitchOff(other.allowSwitchOff) {}

  // Switches every other member off.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* FirstActiveToggle() const;
  // Switches all off, also when switching off is not allowed.
  void SetAllTogglesOff(bool notify = true);
  // Without `allowSwitchOff`: switches the first member on when none is.
  void EnsureValidState();

  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
