/*
 * A one-line text input shown through a child Label: `_value` holds the text and Show copies it to
 * the label, with a bar as caret while focused. Typed text and deletions reach the value through
 * SetValue, which applies the length limit and tells the listeners. Focus belongs to the panel:
 * Focus and Blur ask it for a change, and `_focused` follows in OnFocusChanged.
 */
#include "engine/ui/elements/TextField.h"

#include <algorithm>

#include "engine/ui/elements/ElementPanel.h"

namespace engine::elements {

namespace {
// Bytes of the last UTF-8 character of `text`.
std::size_t LastCharacterBytes(const std::string& text) {
  // Steps back over continuation bytes (10xxxxxx): a final "é" is C3 A9, so 2 is returned. Empty
  // text gives 0.
  std::size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) ++n;
  return std::min(n, text.size());
}

std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
}  // namespace

TextField::TextField() {
  AddToClassList("text-field");
  focusable = true;
  _text = Add<Label>();
  _text->name = "text-input";
  _text->AddToClassList("text-field__input");
  _text->pickingMode = PickingMode::Ignore;
  _text->style.whiteSpace = WhiteSpace::NoWrap;
  RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
    if (e.button == 0 && !isReadOnly && enabledInHierarchy()) Focus();
  });
}

TextField::~TextField() {
  // The panel must not keep a destroyed element as its focus.
  if (_focused && panel() && panel()->Focused() == this) panel()->Focus(nullptr);
}

void TextField::SetValue(std::string value) {
  // A negative limit means none; otherwise whole characters are cut from the end, so the cut never
  // splits one.
  if (maxLength >= 0) {
    while (Characters(value) > static_cast<std::size_t>(maxLength)) value.resize(value.size() - LastCharacterBytes(value));
  }
  if (value == _value) return;
  std::string previous = std::move(_value);
  _value = std::move(value);
  Show();
  // Copied, as a callback may register or unregister others.
  auto callbacks = _callbacks;
  for (auto& [id, fn] : callbacks)
    if (fn) fn(previous, _value);
}

void TextField::SetValueWithoutNotify(std::string value) {
  _value = std::move(value);
  Show();
}

int TextField::RegisterValueChanged(ValueChanged callback) {
  const int id = _nextCallback++;
  _callbacks.emplace_back(id, std::move(callback));
  return id;
}

void TextField::UnregisterValueChanged(int handle) {
  _callbacks.erase(std::remove_if(_callbacks.begin(), _callbacks.end(), [&](const auto& c) { return c.first == handle; }),
                   _callbacks.end());
}

void TextField::Focus() {
  if (panel()) panel()->Focus(this);
}

void TextField::Blur() {
  if (panel() && panel()->Focused() == this) panel()->Focus(nullptr);
}

bool TextField::IsFocused() const { return _focused; }

void TextField::OnFocusChanged(bool focused) {
  _focused = focused;
  EnableInClassList("focused", focused);
  Show();
}

void TextField::OnPanelChanged() {
  // Once out of a panel, the field drops the caret and the "focused" class itself.
  if (!panel()) OnFocusChanged(false);
}

void TextField::HandleTyped(const std::string& typed) {
  if (isReadOnly) return;
  // Edits a copy, so a whole batch makes one change: "ab" and a backspace typed after "x" report
  // "xa" once.
  std::string next = _value;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c == '\b') {
      if (!next.empty()) next.resize(next.size() - LastCharacterBytes(next));
    } else if (c == '\n' || c == '\r') {
      // The value is stored before the blur, and anything typed after the line break is dropped.
      SetValue(std::move(next));
      Blur();
      return;
    } else if (static_cast<unsigned char>(c) >= 0x20 || (static_cast<unsigned char>(c) & 0x80) != 0) {
      next += c;
    }
  }
  SetValue(std::move(next));
}

void TextField::Show() { _text->text = _focused ? _value + "|" : _value; }

}  // namespace engine::elements
