#pragma once
// A console button: its background image, its label and the action a click runs.
#include <functional>
#include <string>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace mavo::varozu::debugger {

class VButton final : public UIOptionComponent {
 public:
  std::function<void()> OnClicked;

  std::string Label() const;
  void SetLabel(std::string label);
  void SetColor(engine::Color color);       // the background
  void SetLabelColor(engine::Color color);  // the text
  engine::Button* Button() const;
  // Runs the click's action, as a tap on the button does.
  void Click();

  void OnCreated() override;

 protected:
  void BindParts() override;

 private:
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::Text> _label;
  engine::Ref<engine::Button> _button;
};

}  // namespace mavo::varozu::debugger
