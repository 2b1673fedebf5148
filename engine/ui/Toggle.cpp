/*
 * Holds an on/off value and shows it through a graphic. Set stores a new value, lets an active
 * group react, refreshes the graphic and then tells listeners. The toggle registers with its group
 * while enabled and leaves it in OnDisable; the group may also write the value directly when it
 * switches members off.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  if (_isOn == on) {
    UpdateGraphic();  // a graphic given after the toggle was enabled shows the state it already has
    return;
  }
  _isOn = on;
  ToggleGroup* group = _group.Get();
  if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    // The value is already stored here, so listeners of the toggles going off see this one on; its
    // own listeners run last.
    if (_isOn) {
      group->NotifyToggleOn(this, notify);
    } else if (!group->allowSwitchOff && !group->AnyTogglesOn()) {
      _isOn = true;  // the last one on stays on
      UpdateGraphic();
      return;
    }
  }
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
  _group = Ref<ToggleGroup>(group);
  // A disabled toggle only remembers the group; OnEnable registers it later.
  if (group && IsActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (_isOn) group->NotifyToggleOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (!IsPrimaryPointer(data) || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = _group.Get()) {
    group->RegisterToggle(this);
    if (_isOn) group->NotifyToggleOn(this);
  }
  UpdateGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* group = _group.Get()) group->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::Describe(ComponentSchema& schema) {
  Selectable::Describe(schema);
  // Applying isOn this way raises no event, and a new group goes through SetGroup so the old one
  // drops the toggle.
  schema.Field("graphic", &Toggle::graphic)
      .Field("isOn", &Toggle::_isOn, [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); })
      .Field("group", &Toggle::_group, [](Toggle& t, Ref<ToggleGroup> g) { t.SetGroup(g.Get()); });
}
SPOTDIFF_COMPONENT(Toggle, "Toggle");

}  // namespace engine
