/*
 * Runs an icon's action on a click and places its picture inside the button's area. Creation
 * enables the button, makes its background transparent and hooks the click; the action and sprite
 * can be set later, since they are read when needed.
 */
#include "devtools/console/view/VIcon.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace mavo::varozu::debugger {

void VIcon::BindParts() {
  engine::GameObject* object = GetGameObject();
  _image = object->GetComponent<engine::Image>();
  _button = object->GetComponent<engine::Button>();
  _icon = FindPart<engine::Image>(object, "Picture");
}

void VIcon::OnCreated() {
  SetClickEnabled(true);
  // Alpha 0 hides the background image only; the picture is a separate image with its own colour.
  SetColor({1, 1, 1, 0});
  engine::Ref<VIcon> self(this);
  if (engine::Button* button = _button.Get()) button->onClick.AddListener([self] {
    if (VIcon* alive = self.Get()) alive->Click();
  });
  if (engine::Image* icon = _icon.Get()) {
    engine::RectTransform* rect = engine::RectTransform::Of(icon->GetGameObject());
    // Anchor and pivot both sit at the right middle, so the picture's right edge stays 32 inside
    // the button's whatever the sprite's width.
    rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    rect->pivot = {1, 0.5f};
    rect->anchoredPosition = {-OFFSET_ICON_RIGHT, 0};
  }
}

void VIcon::Click() {
  // Click can also be called directly, so the enabled state is checked here too. Without an engine
  // button it counts as disabled.
  if (!ClickEnabled()) return;
  if (auto action = OnClicked) action();
}

void VIcon::SetIconSprite(std::shared_ptr<engine::Sprite> sprite) {
  engine::Image* icon = _icon.Get();
  if (!icon) return;
  icon->sprite = std::move(sprite);
  icon->SetNativeSize();
}

std::shared_ptr<engine::Sprite> VIcon::IconSprite() const {
  engine::Image* icon = _icon.Get();
  return icon ? icon->sprite : nullptr;
}

void VIcon::SetClickEnabled(bool enabled) {
  if (engine::Button* button = _button.Get()) button->SetEnabled(enabled);
}

bool VIcon::ClickEnabled() const {
  engine::Button* button = _button.Get();
  return button && button->Enabled();
}

void VIcon::SetColor(engine::Color color) {
  if (engine::Image* image = _image.Get()) image->color = color;
}

void VIcon::SetLabelColor(engine::Color color) {
  if (engine::Image* icon = _icon.Get()) icon->color = color;
}

}  // namespace mavo::varozu::debugger
