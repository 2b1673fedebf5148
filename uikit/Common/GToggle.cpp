#include "uikit/Common/GToggle.h"

#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::ui {

void GToggle::Awake() {
  if (_btnTrigger) _btnTrigger->onClick.AddListener([this] { OnClickTrigger(); });
  Init(true);
}

void GToggle::Init(bool autoHideTrigger) {
  SetValue(false);
  if (!autoHideTrigger || !_btnTrigger) return;
  // The trigger stays a touch target while its image is invisible.
  if (auto* image = _btnTrigger->GetComponent<engine::Image>()) image->color = {1, 1, 1, 0};
}

void GToggle::SetValue(bool value) {
  if (value != _value && OnValueChanged) OnValueChanged(value);
  _value = value;
  if (_objectOn) _objectOn->SetActive(value);
  if (_objectOff) _objectOff->SetActive(!value);
}

void GToggle::OnClickTrigger() { SetValue(!_value); }

void GToggle::OnCloned(const engine::CloneMap& map) {
  _btnTrigger = map.Remap(_btnTrigger);
  _objectOn = map.Remap(_objectOn);
  _objectOff = map.Remap(_objectOff);
}

void GToggle::RegisterLayoutType() {
  engine::LayoutRegistry::Register<GToggle>("GToggle", {
      engine::LayoutField("_btnTrigger", &GToggle::_btnTrigger),
      engine::LayoutField("_objectOn", &GToggle::_objectOn),
      engine::LayoutField("_objectOff", &GToggle::_objectOff),
      engine::LayoutField("Id", &GToggle::_id),
  });
}

void GToggleGroup::Awake() {
  _toggleIndex = 0;
  _toggles.clear();
}

void GToggleGroup::RegisterToggle(IGToggle* toggle) {
  if (!toggle) return;
  toggle->SetId(_toggleIndex++);
  auto* component = dynamic_cast<engine::Component*>(toggle);
  _toggles.push_back({toggle, component, engine::Ref<engine::Component>(component)});
}

void GToggleGroup::OnToggleSelected(IGToggle* toggle) {
  if (_toggles.empty()) return;
  for (const Entry& each : _toggles)
    if (!each.component || each.alive) each.toggle->SetValueProperty(each.toggle == toggle);
  if (OnItemSelected && toggle) OnItemSelected(toggle->Id());
}

void GToggleGroup::RegisterLayoutType() { engine::LayoutRegistry::Register<GToggleGroup>("GToggleGroup"); }

}  // namespace mavo::ui
