/*
 * Forwards the engine button's click to a replaceable action and sets the button's colours and
 * label. Image, label and engine button are each looked up once and checked at every use, so a
 * template without one of them just loses that effect.
 */
#include "devtools/console/view/VButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {

void VButton::BindParts() {
  engine::GameObject* object = GetGameObject();
  _image = object->GetComponent<engine::Image>();
  _button = object->GetComponent<engine::Button>();
  _label = FindPart<engine::Text>(object, "Label");
}

void VButton::OnCreated() {
  engine::Ref<VButton> self(this);
  // The listener is added once and reads OnClicked at click time through Click, so the action can
  // be replaced without touching the listener.
  if (engine::Button* button = _button.Get()) button->onClick.AddListener([self] {
    if (VButton* alive = self.Get()) alive->Click();
  });
}

engine::Button* VButton::Button() const { return _button.Get(); }

void VButton::Click() {
  // The action may rebuild the page and recycle this button: run a copy.
  if (std::function<void()> action = OnClicked) action();
}

std::string VButton::Label() const {
  engine::Text* text = _label.Get();
  return text ? text->text : std::string();
}

void VButton::SetLabel(std::string label) {
  if (engine::Text* text = _label.Get()) text->text = std::move(label);
}

void VButton::SetColor(engine::Color color) {
  if (engine::Image* image = _image.Get()) image->color = color;
}

void VButton::SetLabelColor(engine::Color color) {
  if (engine::Text* text = _label.Get()) text->color = color;
}

}  // namespace mavo::varozu::debugger
