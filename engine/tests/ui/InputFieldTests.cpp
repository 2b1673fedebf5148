/*
 * Drives an InputField as a user would, through appended text, editing keys and clicks, and checks
 * the stored text, the label it feeds and the events it raises. Typed characters pass a filter,
 * either the validation hook or the content type, before they reach the text at the caret. Focus
 * opens an edit that Escape rolls back and Return submits, and both of them end it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetInputField = WidgetTest;

TEST_F(WidgetInputField, ValidatesEachCharacterAndHoldsTheLimit) {
  auto* object = Rect("input", {300, 60})->GetGameObject();
  auto* label = Rect("label", {300, 60}, object)->GetGameObject()->AddComponent<Text>();
  auto* hint = Rect("hint", {300, 60}, object)->GetGameObject()->AddComponent<Text>();
  auto* field = object->AddComponent<InputField>();
  field->textComponent = Ref<Text>(label);
  field->placeholder = Ref<Graphic>(hint);
  std::vector<std::string> seen;
  // Returning 0 drops the character, and any other result is inserted.
  field->onValidateInput = [&](const std::string& text, int index, char32_t c) -> char32_t {
    seen.push_back(text + "|" + std::to_string(index));
    return (c >= U'0' && c <= U'9') ? 0 : c;  // no digits
  };
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->AppendText("a1b2");
  EXPECT_EQ(field->GetText(), "ab");
  // The hook sees the text as accepted so far: after '1' is refused, 'b' is again offered at index
  // 1 of "a". The whole append raises one change event, not one per character.
  EXPECT_EQ(seen, (std::vector<std::string>{"|0", "a|1", "a|1", "ab|2"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"ab"}));
  EXPECT_EQ(label->text, "ab");
  EXPECT_FALSE(hint->Enabled());

  // The limit counts characters, not bytes, and full fields ask the hook nothing more.
  field->onValidateInput = nullptr;
  // "ab" plus two more characters reaches 4, although the text is then 8 bytes long in UTF-8, and
  // "xyz" is cut off.
  field->characterLimit = 4;
  field->AppendText("é😀xyz");
  EXPECT_EQ(field->GetText(), "abé😀");
  field->AppendText("q");
  EXPECT_EQ(field->GetText(), "abé😀");

  // Editing keys: the caret counts characters too.
  field->ProcessKey(InputField::Key::Backspace);
  // One Backspace removes the whole four-byte emoji, so the text is not left with a broken
  // sequence.
  EXPECT_EQ(field->GetText(), "abé");
  field->ProcessKey(InputField::Key::Home);
  field->ProcessKey(InputField::Key::Right);
  field->AppendText("Z");
  EXPECT_EQ(field->GetText(), "aZbé");
  // The caret stands after the inserted 'Z', so Delete takes the 'b' that follows it.
  field->ProcessKey(InputField::Key::Delete);
  EXPECT_EQ(field->GetText(), "aZé");
  field->readOnly = true;
  field->AppendText("k");
  EXPECT_EQ(field->GetText(), "aZé");
}

TEST_F(WidgetInputField, ContentTypesAndEditing) {
  auto* field = Rect("input", {300, 60})->GetGameObject()->AddComponent<InputField>();
  // Each expected text shows what its type drops: a minus sign past the start, a second decimal
  // point, a second '@' or a doubled dot. Name also corrects the case and keeps one of two spaces.
  const struct {
    InputField::ContentType type;
    const char* typed;
    const char* expected;
  } cases[] = {
      {InputField::ContentType::IntegerNumber, "-12-3a4", "-1234"},
      {InputField::ContentType::DecimalNumber, "1.2.3", "1.23"},
      {InputField::ContentType::Alphanumeric, "ab_c 9!", "abc9"},
      {InputField::ContentType::Name, "jOHN  smith", "John Smith"},
      {InputField::ContentType::EmailAddress, "a@b@c..d", "a@bc.d"},
      {InputField::ContentType::Standard, "line\nbreak", "linebreak"},  // single line
      {InputField::ContentType::Pin, "-12x3", "123"},
  };
  for (const auto& c : cases) {
    field->SetTextWithoutNotify("");
    field->contentType = c.type;
    field->AppendText(c.typed);
    EXPECT_EQ(field->GetText(), c.expected) << c.typed;
  }
  // Relies on Pin being the last case above, which leaves "123" in the field.
  EXPECT_EQ(field->DisplayedText(), "***");  // a pin shows asterisks

  field->contentType = InputField::ContentType::Standard;
  field->SetText("start");
  std::vector<std::string> ended, submitted;
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  field->onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });
  auto click = Pointer(kCentre);
  field->OnPointerClick(click);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(InputField::Focused(), field);
  field->AppendText("ed");
  field->ProcessKey(InputField::Key::Escape);  // cancel: back to the text at focus
  EXPECT_EQ(field->GetText(), "start");
  EXPECT_FALSE(field->IsFocused());
  field->OnPointerClick(click);
  // The second click puts the caret at the end, so the mark follows the restored "start".
  field->AppendText("!");
  field->ProcessKey(InputField::Key::Return);
  EXPECT_EQ(submitted, (std::vector<std::string>{"start!"}));
  // Escape reports the restored text here, not the abandoned "started", and it adds nothing to the
  // submitted list.
  EXPECT_EQ(ended, (std::vector<std::string>{"start", "start!"}));
  EXPECT_EQ(InputField::Focused(), nullptr);
}
