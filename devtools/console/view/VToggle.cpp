/*
 * Wraps a toggle component so that its value changes reach `OnValueChanged`; BindParts must find
 * the component before OnCreated adds the listener to it.
 */
#include "devtools/console/view/VToggle.h"

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace mavo::varozu::debugger {

void VToggle::BindParts() { _toggle = GetGameObject()->GetComponent<engine::Toggle>(); }

void VToggle::OnCreated() {
  engine::Ref<VToggle> self(this);
  if (engine::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.AddListener([self](bool on) {
    VToggle* alive = self.Get();
    if (!alive) return;
    // Runs a copy, so the handler may reassign `OnValueChanged` during the call.
    if (auto changed = alive->OnValueChanged) changed(on);
  });
}

engine::Toggle* VToggle::Toggle() const { return _toggle.Get(); }

bool VToggle::Value() const {
  engine::Toggle* toggle = _toggle.Get();
  return toggle && toggle->IsOn();
}

void VToggle::SetValue(bool value) {
  if (engine::Toggle* toggle = _toggle.Get()) toggle->SetIsOn(value);
}

void VToggle::SetToggleGroup(engine::ToggleGroup* group) {
  if (engine::Toggle* toggle = _toggle.Get()) toggle->SetGroup(group);
}

}  // namespace mavo::varozu::debugger
