/*
 * Keeps an editable line or block of text, its caret and the keyboard focus. Typed text and keys
 * arrive in AppendText and ProcessKey, which decode `_text` to code points, change them at
 * `_caret` and hand them to Commit; that stores the result, refreshes the label and tells
 * listeners. Set replaces the whole text under the content type's rules. One focus slot is shared
 * by all fields, so activating a field first ends the edit in another. The text saved on
 * activation is what Escape restores.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

namespace {

Ref<InputField>& FocusSlot() {
  static Ref<InputField> focused;
  return focused;
}

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Everything from U+00C0 up counts as a letter, so names may hold accented and non-Latin
// characters; only ASCII letters have their case changed.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }
bool Contains(const std::vector<char32_t>& chars, char32_t c) { return std::find(chars.begin(), chars.end(), c) != chars.end(); }

}  // namespace

// Settings and text are taken over, but not the caret, the focus or the text saved for Escape,
// which belong to an edit under way in the original.
InputField::InputField(const InputField& other)
    : Behaviour<InputField, Selectable>(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      contentType(other.contentType),
      lineType(other.lineType),
      characterLimit(other.characterLimit),
      asteriskChar(other.asteriskChar),
      readOnly(other.readOnly),
      _text(other._text) {}

InputField* InputField::Focused() { return FocusSlot().Get(); }

// Stricter than the check in ProcessKey, where a read-only field may still move its caret and
// submit.
bool InputField::MayEdit() const { return IsActiveAndEnabled() && IsInteractable() && !readOnly; }

void InputField::SetCaretPosition(int position) {
  // Positions count code points, not bytes, and the end of the text is a valid position.
  _caret = std::clamp(position, 0, static_cast<int>(Utf8::CodePointCount(_text)));
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. `chars` is
// the text before the insertion and `pos` the index the character would take.
char32_t InputField::ValidateByContentType(const std::vector<char32_t>& chars, int pos, char32_t c) const {
  const bool startsWithMinus = !chars.empty() && chars.front() == U'-';
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
      return c;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
    case ContentType::DecimalNumber: {
      // Nothing goes in front of a leading minus.
      if (startsWithMinus && pos == 0) return 0;
      if (IsAsciiDigit(c)) return c;
      if (c == U'-' && pos == 0 && contentType != ContentType::Pin) return c;
      // Dot and comma both serve as the decimal separator, and one of either rules out another:
      // "1.5" takes no comma.
      if (contentType == ContentType::DecimalNumber && (c == U'.' || c == U',') && !Contains(chars, U'.') &&
          !Contains(chars, U','))
        return c;
      return 0;
    }
    case ContentType::Alphanumeric:
      return IsAsciiLetter(c) || IsAsciiDigit(c) ? c : 0;
    case ContentType::Name: {
      // The start of the text counts as a space, so the first letter becomes a capital.
      char32_t before = pos > 0 ? chars[static_cast<std::size_t>(pos - 1)] : U' ';
      if (IsLetter(c)) {
        // Words start with a capital; the rest of a word is lower case.
        if (c >= U'a' && c <= U'z' && before == U' ') return c - U'a' + U'A';
        // A capital after an apostrophe stays: "o'Neil" becomes "O'Neil", while "mcDONALD" becomes
        // "Mcdonald".
        if (c >= U'A' && c <= U'Z' && before != U' ' && before != U'\'') return c - U'A' + U'a';
        return c;
      }
      // One apostrophe in the whole text, and only after a letter. The next line holds spaces to
      // the same neighbour rule, so none can lead or double.
      if (c == U'\'' && pos > 0 && before != U' ' && before != U'\'' && !Contains(chars, U'\'')) return c;
      if (c == U' ' && pos > 0 && before != U' ' && before != U'\'') return c;
      return 0;
    }
    case ContentType::EmailAddress: {
      if (IsAsciiLetter(c) || IsAsciiDigit(c)) return c;
      if (c == U'@') return Contains(chars, U'@') ? 0 : c;
      static constexpr std::u32string_view kSpecials = U"!#$%&'*+-/=?^_`{|}~";
      if (kSpecials.find(c) != std::u32string_view::npos) return c;
      if (c == U'.') {
        char32_t before = pos > 0 ? chars[static_cast<std::size_t>(pos - 1)] : U' ';
        // The character now at `pos` will follow the inserted one, so both neighbours are checked:
        // "a.b" takes no second dot on either side of the first.
        char32_t after = pos < static_cast<int>(chars.size()) ? chars[static_cast<std::size_t>(pos)] : U' ';
        return before != U'.' && after != U'.' ? c : 0;
      }
      return 0;
    }
  }
  return c;
}

// Inserts one character into `chars` and advances the caret, but leaves `_text` alone; the caller
// must pass `chars` to Commit when this returns true.
bool InputField::Append(std::vector<char32_t>& chars, char32_t c) {
  if (c == U'\r') c = U'\n';
  if (c < 0x20 && c != U'\n' && c != U'\t') return false;
  if (!IsMultiLine() && (c == U'\n' || c == U'\t')) return false;
  if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) return false;
  int pos = std::clamp(_caret, 0, static_cast<int>(chars.size()));
  char32_t accepted = c;
  // A custom check replaces the content type's rules instead of adding to them. It may return a
  // different character, and 0 refuses; an exception is logged and also refuses, so the remaining
  // input still gets its turn.
  if (onValidateInput) {
    try {
      accepted = onValidateInput(Utf8::Encode(chars), pos, c);
    } catch (const std::exception& e) {
      Log::Error("InputField '" + Name() + "': the input check failed: " + e.what());
      accepted = 0;
    }
  } else {
    accepted = ValidateByContentType(chars, pos, c);
  }
  if (accepted == 0) return false;
  chars.insert(chars.begin() + pos, accepted);
  _caret = pos + 1;
  return true;
}

void InputField::Commit(const std::vector<char32_t>& chars, bool notify) {
  std::string next = Utf8::Encode(chars);
  // Unchanged text causes neither a label update nor an event. Otherwise the text and label are
  // already new when listeners run.
  if (next == _text) return;
  _text = std::move(next);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(_text);
}

void InputField::Set(std::string_view text, bool notify) {
  std::vector<char32_t> source = Utf8::Decode(text);
  std::vector<char32_t> chars;
  chars.reserve(source.size());
  for (char32_t c : source) {
    if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
    if (!IsMultiLine() && (c == U'\n' || c == U'\r')) continue;
    // Each character is checked as if typed at the end of what was accepted so far, so "12a3" in
    // an integer field becomes "123". onValidateInput is not asked here.
    char32_t accepted = ValidateByContentType(chars, static_cast<int>(chars.size()), c);
    if (accepted != 0) chars.push_back(accepted);
  }
  Commit(chars, notify);
  _caret = std::min(_caret, static_cast<int>(chars.size()));
  // Commit skips the label when the text is equal; this refreshes it in that case too, for example
  // after a change of content type.
  UpdateLabel();
}

void InputField::AppendText(std::string_view utf8) {
  if (!MayEdit()) return;
  std::vector<char32_t> chars = Utf8::Decode(_text);
  bool changed = false;
  // Append must stand before `changed` in the condition, or short-circuiting would drop every
  // character after the first accepted one. Listeners get one event for the whole string.
  for (char32_t c : Utf8::Decode(utf8)) changed = Append(chars, c) || changed;
  if (changed) Commit(chars, true);
}

void InputField::ProcessKey(Key key) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  std::vector<char32_t> chars = Utf8::Decode(_text);
  const int count = static_cast<int>(chars.size());
  // The text may have become shorter since the caret was last set, and the erasing below relies on
  // a valid index.
  _caret = std::clamp(_caret, 0, count);
  switch (key) {
    case Key::Backspace:
      if (readOnly || _caret == 0) return;
      chars.erase(chars.begin() + (_caret - 1));
      // Moved before Commit, so listeners already see the caret in its new place.
      --_caret;
      Commit(chars, true);
      return;
    case Key::Delete:
      if (readOnly || _caret >= count) return;
      chars.erase(chars.begin() + _caret);
      Commit(chars, true);
      return;
    case Key::Left:
      _caret = std::max(0, _caret - 1);
      return;
    case Key::Right:
      _caret = std::min(count, _caret + 1);
      return;
    case Key::Home:
      _caret = 0;
      return;
    case Key::End:
      _caret = count;
      return;
    case Key::Return:
      // Only this line type takes Return as text, and Append may still refuse it at the character
      // limit. The others submit, then end the edit, so onSubmit runs before onEndEdit.
      if (lineType == LineType::MultiLineNewline) {
        if (readOnly) return;
        if (Append(chars, U'\n')) Commit(chars, true);
        return;
      }
      onSubmit.Invoke(_text);
      DeactivateInputField();
      return;
    case Key::Escape:
      // Cancels the edit: the text goes back to what it was when editing began.
      if (_focused && _textAtFocus != _text) {
        // Restores directly, without validation, since this text was already the field's own.
        // Listeners hear of the change before onEndEdit reports the restored text.
        _text = _textAtFocus;
        _caret = static_cast<int>(Utf8::CodePointCount(_text));
        UpdateLabel();
        onValueChanged.Invoke(_text);
      }
      DeactivateInputField();
      return;
  }
}

void InputField::ActivateInputField() {
  if (_focused || !IsActiveAndEnabled() || !IsInteractable()) return;
  // The other field's onEndEdit runs before this one takes the slot.
  if (InputField* other = Focused(); other && other != this) other->DeactivateInputField();
  _focused = true;
  _textAtFocus = _text;
  _caret = static_cast<int>(Utf8::CodePointCount(_text));
  FocusSlot() = Ref<InputField>(this);
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared before the event, so a listener that calls this again returns at once and onEndEdit
  // fires once per edit.
  _focused = false;
  if (Focused() == this) FocusSlot().Reset();
  onEndEdit.Invoke(_text);
}

std::string InputField::DisplayedText() const {
  if (contentType != ContentType::Password && contentType != ContentType::Pin) return _text;
  std::string masked;
  // One mask character per code point, so a letter of several bytes does not lengthen the mask.
  for (std::size_t i = 0, n = Utf8::CodePointCount(_text); i < n; ++i) Utf8::Append(masked, asteriskChar);
  return masked;
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.Get()) label->text = DisplayedText();
  // The hint depends on the text alone: focusing an empty field leaves it visible.
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(_text.empty());
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (!IsPrimaryPointer(data)) return;
  ActivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Ends a running edit before the base class handles the disabling, so listeners get onEndEdit
  // and the focus slot is freed.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Describe(ComponentSchema& schema) {
  Selectable::Describe(schema);
  schema.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Enum("contentType", &InputField::contentType,
            {{"Standard", ContentType::Standard},
             {"Autocorrected", ContentType::Autocorrected},
             {"IntegerNumber", ContentType::IntegerNumber},
             {"DecimalNumber", ContentType::DecimalNumber},
             {"Alphanumeric", ContentType::Alphanumeric},
             {"Name", ContentType::Name},
             {"EmailAddress", ContentType::EmailAddress},
             {"Password", ContentType::Password},
             {"Pin", ContentType::Pin}})
      .Enum("lineType", &InputField::lineType,
            {{"SingleLine", LineType::SingleLine},
             {"MultiLineSubmit", LineType::MultiLineSubmit},
             {"MultiLineNewline", LineType::MultiLineNewline}})
      .Field("characterLimit", &InputField::characterLimit)
      .Field("readOnly", &InputField::readOnly)
      // Last, so the limit and the content type apply to it.
      .Field("text", &InputField::_text, [](InputField& f, std::string t) { f.SetTextWithoutNotify(t); });
}
SPOTDIFF_COMPONENT(InputField, "InputField");

}  // namespace engine
