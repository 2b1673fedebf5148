/*
 * Flips a switch when its trigger button is clicked and shows one of two objects to match. The
 * group numbers toggles as they register and, when told which one was selected, sets that one on
 * and the others off. A click changes only the toggle itself; the group acts when OnToggleSelected
 * is called.
 */
#include "uikit/Common/GToggle.h"

#include "engine/ui/layout/ComponentSchema.h"

#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::ui {

void GToggle::Awake() {
  if (_btnTrigger) _btnTrigger->onClick.AddListener([this] { OnClickTrigger(); });
  Init(true);
}

// Starts the switch in the off state, whatever the layout showed.
void GToggle::Init(bool autoHideTrigger) {
  SetValue(false);
  if (!autoHideTrigger || !_btnTrigger) return;
  // The trigger stays a touch target while its image is invisible.
  if (auto* image = _btnTrigger->GetComponent<engine::Image>()) image->color = {1, 1, 1, 0};
}

// The callback runs before the new value is stored, so Value() still gives the old one inside it.
// Setting the same value raises no callback but still applies both objects, which is how Init
// brings the looks into line.
void GToggle::SetValue(bool value) {
  if (value != _value && OnValueChanged) OnValueChanged(value);
  _value = value;
  if (_objectOn) _objectOn->SetActive(value);
  if (_objectOff) _objectOff->SetActive(!value);
}

void GToggle::OnClickTrigger() { SetValue(!_value); }

void GToggle::Describe(engine::ComponentSchema& schema) {
  schema.Field("_btnTrigger", &GToggle::_btnTrigger)
      .Field("_objectOn", &GToggle::_objectOn)
      .Field("_objectOff", &GToggle::_objectOff)
      .Field("Id", &GToggle::_id);
}
SPOTDIFF_COMPONENT(GToggle, "GToggle");

// Forgets earlier registrations and restarts the ids at 0, so toggles must register after this has
// run.
void GToggleGroup::Awake() {
  _toggleIndex = 0;
  _toggles.clear();
}

void GToggleGroup::RegisterToggle(IGToggle* toggle) {
  if (!toggle) return;
  // Replaces an id set by the layout. The first three toggles get 0, 1 and 2.
  toggle->SetId(_toggleIndex++);
  auto* component = dynamic_cast<engine::Component*>(toggle);
  _toggles.push_back({toggle, component, engine::Ref<engine::Component>(component)});
}

void GToggleGroup::OnToggleSelected(IGToggle* toggle) {
  if (_toggles.empty()) return;
  // A null toggle matches no entry, so it switches the whole group off, and no selection is
  // reported.
  for (const Entry& each : _toggles)
    if (!each.component || each.alive) each.toggle->SetValueProperty(each.toggle == toggle);
  if (OnItemSelected && toggle) OnItemSelected(toggle->Id());
}

void GToggleGroup::Describe(engine::ComponentSchema&) {}
SPOTDIFF_COMPONENT(GToggleGroup, "GToggleGroup");

}  // namespace mavo::ui
