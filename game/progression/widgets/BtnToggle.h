#pragma once
// A two-state button that swaps an "on" and an "off" image and reports the new state.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
}  // namespace engine

namespace game {

class BtnToggle : public engine::Behaviour<BtnToggle> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> BtnChangeToggle;
  engine::Ref<engine::Image> TransOn;
  engine::Ref<engine::Image> TransOff;

  void Start() override;
  void InitToggle(bool isOn, std::function<void(bool)> onToggleChange);
  void OnToggleChange();
  bool IsOn() const { return _isOn; }

 private:
  void ShowState();

  bool _isOn = false;
  std::function<void(bool)> _onToggleChange;
};

}  // namespace game
