#pragma once
// A console icon: a picture at the right middle of a transparent button, clickable only with an
// action.
#include <functional>
#include <memory>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace mavo::varozu::debugger {

class VIcon final : public UIOptionComponent {
 public:
  static constexpr float OFFSET_ICON_RIGHT = 32;

  std::function<void()> OnClicked;

  // The picture at its sprite's own size.
  void SetIconSprite(std::shared_ptr<engine::Sprite> sprite);
  std::shared_ptr<engine::Sprite> IconSprite() const;
  void SetClickEnabled(bool enabled);
  bool ClickEnabled() const;
  void SetColor(engine::Color color);       // the background
  void SetLabelColor(engine::Color color);  // the picture
  void Click();

  void OnCreated() override;

 protected:
  void BindParts() override;

 private:
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Button> _button;
};

}  // namespace mavo::varozu::debugger
