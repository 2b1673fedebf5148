/*
 * Keeps a list of toggles and switches the others off when one comes on. It writes member values
 * directly, because Toggle::Set would put the last one back on when switching off is not allowed.
 * Listeners are called in the middle of these loops, so the loops walk a copy of the list.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (!toggle) return;
  // Empty references are cleared out first; a toggle already in the list is not added twice, so
  // enabling after SetGroup is harmless.
  std::erase_if(_toggles, [](const Ref<Toggle>& t) { return t.IsEmpty(); });
  for (const auto& t : _toggles)
    if (t.Get() == toggle) return;
  _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return t.IsEmpty() || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  auto members = _toggles;  // switching members off may change membership
  for (const auto& ref : members) {
    Toggle* other = ref.Get();
    if (!other || other == toggle || !other->IsOn()) continue;
    other->_isOn = false;
    other->UpdateGraphic();
    if (notify) other->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> result;
  for (const auto& t : _toggles)
    if (t && t->IsOn()) result.push_back(t.Get());
  return result;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
  for (const auto& t : _toggles)
    if (t && t->IsOn()) return t.Get();
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  auto members = _toggles;
  for (const auto& ref : members) {
    Toggle* t = ref.Get();
    if (!t || !t->IsOn()) continue;
    t->_isOn = false;
    t->UpdateGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

// Picks the first live member in registration order and goes through SetIsOn, so that toggle's
// listeners are told.
void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  for (const auto& t : _toggles) {
    if (t) {
      t->SetIsOn(true);
      return;
    }
  }
}

void ToggleGroup::Describe(ComponentSchema& schema) { schema.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }
SPOTDIFF_COMPONENT(ToggleGroup, "ToggleGroup");

}  // namespace engine
