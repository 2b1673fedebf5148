#pragma once
// A console input field with its submit button: Return in the field and the button both hand
// `OnSubmit` the text (submitted, then the field's current text).
#include <functional>
#include <string>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace mavo::varozu::debugger {

class VInput final : public UIOptionComponent {
 public:
  std::function<void(const std::string& submitted, const std::string& current)> OnSubmit;

  std::string Text() const;
  void SetText(const std::string& text);
  engine::InputField* Field() const;
  engine::Button* SubmitButton() const;

  void OnCreated() override;

 protected:
  void BindParts() override;

 private:
  void Submit(const std::string& submitted);

  engine::Ref<engine::InputField> _input;
  engine::Ref<engine::Button> _btnSubmit;
};

}  // namespace mavo::varozu::debugger
