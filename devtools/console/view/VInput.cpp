/*
 * Connects an input field and its submit button to the single callback `OnSubmit`, through
 * listeners that OnCreated adds to the parts found by BindParts, which therefore has to run first.
 */
#include "devtools/console/view/VInput.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

namespace mavo::varozu::debugger {

void VInput::BindParts() {
  _input = GetGameObject()->GetComponent<engine::InputField>();
  _btnSubmit = FindPart<engine::Button>(GetGameObject(), "Submit");
}

void VInput::OnCreated() {
  // The listeners hold a Ref and look it up at each call, so an event that comes after this view
  // is gone does nothing.
  engine::Ref<VInput> self(this);
  if (engine::InputField* input = _input.Get()) input->onSubmit.AddListener([self](const std::string& text) {
    if (VInput* alive = self.Get()) alive->Submit(text);
  });
  if (engine::Button* button = _btnSubmit.Get()) button->onClick.AddListener([self] {
    if (VInput* alive = self.Get()) alive->Submit(alive->Text());
  });
}

engine::InputField* VInput::Field() const { return _input.Get(); }
engine::Button* VInput::SubmitButton() const { return _btnSubmit.Get(); }

void VInput::Submit(const std::string& submitted) {
  // Calls a copy, so a handler may replace or clear `OnSubmit` while it runs.
  if (auto submit = OnSubmit) submit(submitted, Text());
}

std::string VInput::Text() const {
  engine::InputField* input = _input.Get();
  return input ? input->GetText() : std::string();
}

void VInput::SetText(const std::string& text) {
  if (engine::InputField* input = _input.Get()) input->SetTextWithoutNotify(text);
}

}  // namespace mavo::varozu::debugger
