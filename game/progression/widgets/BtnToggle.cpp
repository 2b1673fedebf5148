/*
 * Keeps an on/off state and shows it by activating one of two images. A click flips the state,
 * redraws and then reports the new value to the callback given to InitToggle.
 */
#include "game/progression/widgets/BtnToggle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void BtnToggle::Describe(engine::ComponentSchema& schema) {
  schema.Field("BtnChangeToggle", &BtnToggle::BtnChangeToggle)
      .Field("TransOn", &BtnToggle::TransOn)
      .Field("TransOff", &BtnToggle::TransOff);
}
SPOTDIFF_COMPONENT(BtnToggle, "BtnToggle");

void BtnToggle::Start() {
  if (!BtnChangeToggle) return;
  // The listener holds a checked Ref, so a click after the component is gone does nothing.
  engine::Ref<BtnToggle> self(this);
  BtnChangeToggle->onClick.AddListener([self] {
    if (self) self->OnToggleChange();
  });
}

// Sets the starting state silently: the callback is not called here, only on later toggles.
void BtnToggle::InitToggle(bool isOn, std::function<void(bool)> onToggleChange) {
  _isOn = isOn;
  ShowState();
  _onToggleChange = std::move(onToggleChange);
}

void BtnToggle::OnToggleChange() {
  _isOn = !_isOn;
  ShowState();
  if (_onToggleChange) _onToggleChange(_isOn);
}

void BtnToggle::ShowState() {
  if (TransOn) TransOn->GetGameObject()->SetActive(_isOn);
  if (TransOff) TransOff->GetGameObject()->SetActive(!_isOn);
}

}  // namespace game
