/*
 * Drives one text component: content goes in through SetText or Refresh, looks through SetStyle
 * and the single setters. Writes to the component are skipped when it is missing. BindParts has to
 * run before OnCreated, which saves the template's style that Dispose later applies.
 */
#include "devtools/console/view/VLabel.h"

#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {

void VLabel::BindParts() { _label = GetGameObject()->GetComponent<engine::Text>(); }

void VLabel::OnCreated() {
  if (engine::Text* text = _label.Get()) {
    _initLabelStyle = VLabelStyle::CreateByText(*text);
    _align = text->alignment;
  }
}

engine::Text* VLabel::Label() const { return _label.Get(); }

const std::string& VLabel::Text() const {
  // A static empty string, because the method returns a reference that must outlive the call.
  static const std::string none;
  engine::Text* text = _label.Get();
  return text ? text->text : none;
}

void VLabel::SetText(std::string value) {
  // Read before the move below, which leaves `value` unspecified.
  const bool show = !value.empty();
  if (engine::Text* text = _label.Get()) text->text = std::move(value);
  if (GetGameObject()->ActiveSelf() != show) SetActive(show);
}

void VLabel::SetAlign(engine::TextAnchor align) {
  _align = align;
  if (engine::Text* text = _label.Get()) text->alignment = align;
}

void VLabel::SetColor(engine::Color color) {
  if (engine::Text* text = _label.Get()) text->color = color;
}

void VLabel::SetBestFit(bool bestFit) {
  if (engine::Text* text = _label.Get()) text->resizeTextForBestFit = bestFit;
}

void VLabel::SetResizeTextMaxSize(int size) {
  if (engine::Text* text = _label.Get()) text->resizeTextMaxSize = size;
}

bool VLabel::TextWarp() const {
  engine::Text* text = _label.Get();
  return text && text->horizontalOverflow == engine::Text::HorizontalWrapMode::Wrap;
}

void VLabel::SetStyle(const VLabelStyle& style) {
  engine::Text* text = _label.Get();
  if (!text) return;
  style.ApplyTo(*text);
  // Keeps Align() in step when the style carries an alignment; otherwise the old one stands.
  if (style.Alignment) _align = *style.Alignment;
}

void VLabel::Refresh() {
  if (_contentDelegate) SetText(_contentDelegate());
}

void VLabel::Dispose() {
  _contentDelegate = nullptr;
  SetStyle(_initLabelStyle);
}

}  // namespace mavo::varozu::debugger
