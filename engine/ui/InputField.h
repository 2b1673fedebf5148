#pragma once
// An editable one- or multi-line text. The input module sends typed characters (AppendText) and
// editing keys (ProcessKey); each typed character passes the length limit, then the validation
// hook (or, without one, the content type's rule), before it is inserted at the caret.
// Text is UTF-8; lengths, indexes and the caret count characters (code points).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class Graphic;
class Text;

class InputField : public Behaviour<InputField, Selectable>, public IPointerClickHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
  enum class Key { Backspace, Delete, Left, Right, Home, End, Return, Escape };
  // (text before the insertion, insertion index, character) -> the character to insert, or 0 to refuse it.
  using ValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

  Ref<Text> textComponent;  // shows the text (asterisks for passwords and pins)
  Ref<Graphic> placeholder;  // enabled while the text is empty
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // 0: no limit
  char32_t asteriskChar = U'*';
  bool readOnly = false;
  ValidateInput onValidateInput;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;  // when the field loses focus, with the final text
  UIEvent<const std::string&> onSubmit;   // Return on a single-line or submitting field

  InputField() = default;
  // Copies the settings and the text; the validation hook and the focus stay with the original.
  InputField(const InputField& other);

  const std::string& GetText() const { return _text; }
  // Set by code: the limit, the line type and the content type's rule apply; the hook does not.
  void SetText(std::string_view text) { Set(text, true); }
  void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
  int CaretPosition() const { return _caret; }
  void SetCaretPosition(int position);
  bool IsMultiLine() const { return lineType != LineType::SingleLine; }

  bool IsFocused() const { return _focused; }
  void ActivateInputField();
  // Ends editing: `onEndEdit` runs with the text.
  void DeactivateInputField();
  // The field being edited, if any.
  static InputField* Focused();

  // Typed or pasted characters, inserted one by one at the caret.
  void AppendText(std::string_view utf8);
  void ProcessKey(Key key);
  // What the text component shows.
  std::string DisplayedText() const;

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool MayEdit() const;
  void Set(std::string_view text, bool notify);
  // Returns whether the character was inserted.
  bool Append(std::vector<char32_t>& chars, char32_t c);
  char32_t ValidateByContentType(const std::vector<char32_t>& chars, int pos, char32_t c) const;
  void Commit(const std::vector<char32_t>& chars, bool notify);
  void UpdateLabel();

  std::string _text;
  int _caret = 0;
  bool _focused = false;
  std::string _textAtFocus;
};

}  // namespace engine
