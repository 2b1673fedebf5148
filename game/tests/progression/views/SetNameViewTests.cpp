// [SetNameView] the name editor: what the per-character filter lets through, and what confirm and
// close do to the player's name.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/SetNameView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/GameScreensFixture.h"

namespace game {
namespace {

// Appends the piece's bytes as they are, so the result has `times` times its byte length: six `ж`
// make 12 bytes, five `日` make 15. A count of zero gives an empty string.
std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Calls the filter directly, without a field. The limit counts UTF-8 bytes and not characters, and
// the new character's own length is included.
TEST(SetNameViewFilterTest, RefusesPastFifteenBytesAndTheFourEmojiLikeClasses) {
  struct Case {
    const char* what;
    std::string before;
    char32_t added;
    bool accepted;
  };
  // The length rows work out as 14 + 1 = 15 accepted, 14 + 2 = 16 refused, 6 × 2 + 2 = 14
  // accepted, 4 × 3 + 3 = 15 accepted and 5 × 3 + 3 = 18 refused. The dingbat rows probe both ends
  // of U+2702 to U+27B0 and the neighbours just outside. The remaining rows start from an empty
  // name, so length cannot be what refuses them.
  const Case cases[] = {
      {"15th Latin letter", Repeat("a", 14), U'a', true},
      {"16th Latin letter", Repeat("a", 15), U'a', false},
      {"two-byte letter onto 14 bytes", Repeat("a", 14), U'ж', false},
      {"one-byte letter onto 14 bytes", Repeat("a", 14), U'b', true},
      {"7th two-byte letter", Repeat("ж", 6), U'ж', true},
      {"5th three-byte letter", Repeat("日", 4), U'本', true},
      {"6th three-byte letter", Repeat("日", 5), U'本', false},
      {"U+2702, first dingbat", "", U'\u2702', false},
      {"U+2714, heavy check mark", "", U'\u2714', false},
      {"U+27B0, last dingbat", "", U'\u27B0', false},
      {"U+2701, just before the dingbats", "", U'\u2701', true},
      {"U+27B1, just after", "", U'\u27B1', true},
      {"emoji outside the first plane", "", U'\U0001F600', false},
      {"CJK outside the first plane", "", U'\U00020000', false},
      {"private use", "", U'\uE000', false},
      {"unassigned", "", U'\u0378', false},
      {"lone surrogate half", "", char32_t{0xD83D}, false},
      {"blank", "", U' ', true},
      {"Arabic letter", "", U'ب', true},
      {"Hiragana", "", U'さ', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char32_t got = SetNameView::OnValidateInput(c.before, 0, c.added);
    // The filter answers with the character itself to accept it and with 0 to refuse it; it never
    // swaps in another character in these cases.
    EXPECT_EQ(got, c.accepted ? c.added : char32_t{0});
  }
}

// Runs the same filter behind a real input field. No screen is needed, so the lighter foundation
// fixture is enough.
class SetNameViewFieldTest : public testing::FoundationTest {
 protected:
  // Makes a fresh, empty field at each call. The filter is hooked in by hand, as the setting view
  // is not there to do it.
  engine::InputField* Field() {
    auto* field = engine::GameObject::Create("Name")->AddComponent<engine::InputField>();
    field->onValidateInput = &SetNameView::OnValidateInput;
    return field;
  }
};

TEST_F(SetNameViewFieldTest, WholeNamesThatFitAreTypedInFullAndRefusedCharactersDropOut) {
  // Typed through the field, character by character, the way the input module does.
  const std::string names[] = {"محمد علي", "さくら", "Ana María", "     "};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SetNameView::BEmoji(name));
    engine::InputField* field = Field();
    field->AppendText(name);
    EXPECT_EQ(field->GetText(), name);
  }
  engine::InputField* field = Field();
  // A refused character is skipped without ending the input: the `!` after the two refused symbols
  // still arrives, leaving 3 bytes.
  field->AppendText("ok\U0001F600\u2714!");
  EXPECT_EQ(field->GetText(), "ok!");
  // With 3 bytes used there is room for 12 more, so `a` to `l` fit and `m` to `p` drop out.
  field->AppendText("abcdefghijklmnop");
  EXPECT_EQ(field->GetText(), "ok!abcdefghijkl") << "stops at 15 bytes";
}

// Fixture for the whole name screen, with a counter for the name-change event.
class SetNameViewTest : public testing::GameScreensTest {
 protected:
  // Steps a further 60 frames, one second, after the view shows, so that the buttons are clicked
  // on a screen that has settled.
  SetNameView* Open() {
    views->ShowView<SetNameView>();
    FramesUntil([&] { return views->IsViewShow<SetNameView>(); });
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);  // past the opening animation
    return views->GetView<SetNameView>();
  }
  int nameEvents = 0;
  // Kept as a member because the same delegate is passed to both add and remove. It counts only in
  // a test that registers it.
  EventDelegate<PlayerNameChangeEvent> onName{[this](const PlayerNameChangeEvent&) { ++nameEvents; }};
};

// Goes through a refused and then an accepted confirm on the same open screen, so the refusal is
// also shown to leave the editor usable.
TEST_F(SetNameViewTest, ConfirmSavesANonEmptyNameRaisesTheEventAndCloses) {
  UserInfoManager::Instance().Data().SetPlayerName("Old", true);
  EventMgr::Instance().AddListener(onName);
  SetNameView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->_nameInput);
  EXPECT_EQ(view->_nameInput->GetText(), "Old");

  // An empty name brings up the invalid-name tip over the editor, and neither the stored name nor
  // the event count changes.
  view->_nameInput->SetText("");
  view->_btnClaim->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }));
  EXPECT_EQ(ViewWidgets::FindText(views->GetView<TipView>(), "Panel/Title")->text,
            ILTranslate::Translate(ILConsts::TipInvalidName));
  EXPECT_TRUE(views->IsViewShow<SetNameView>());
  EXPECT_EQ(UserInfoManager::Instance().Data().Name(), "Old");
  EXPECT_EQ(nameEvents, 0);

  // Two blanks count as a name: the text is not trimmed, so it is stored as `  ` and raises the
  // event once.
  view->_nameInput->SetText("  ");
  view->_btnClaim->onClick.Invoke();
  EXPECT_EQ(UserInfoManager::Instance().Data().Name(), "  ");
  EXPECT_EQ(nameEvents, 1);
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<SetNameView>(); }));
  // The delegate lives in the fixture and captures it, so it is taken out of the event manager
  // before the fixture goes away.
  EventMgr::Instance().RemoveListener(onName);
}

TEST_F(SetNameViewTest, CloseMaskAndBackLeaveTheNameAsItWas) {
  UserInfoManager::Instance().Data().SetPlayerName("Keep", true);
  // The three ways out run through the same checks; each pass opens the screen afresh after the
  // last one has closed.
  for (const char* way : {"close", "mask", "back"}) {
    SCOPED_TRACE(way);
    SetNameView* view = Open();
    ASSERT_NE(view, nullptr);
    // A different text is left in the field, so a way out that saved it would show up as `Other`
    // in the stored name.
    view->_nameInput->SetText("Other");
    if (std::string(way) == "close") view->_btnClose->onClick.Invoke();
    else if (std::string(way) == "mask") view->_maskClose->onClick.Invoke();
    else view->Back();
    EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<SetNameView>(); }));
    EXPECT_EQ(UserInfoManager::Instance().Data().Name(), "Keep");
  }
}

}  // namespace
}  // namespace game
