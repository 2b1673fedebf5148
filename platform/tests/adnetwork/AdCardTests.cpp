// The ad card: a card closed and the next one shown in the same frame share its objects, and the
// reused card draws as a new one would; copies of a closed card read closed; nothing outlives its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/input/UiDump.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "platform/adnetwork/AdCard.h"

namespace platform::adnetwork {
namespace {

// Runs real ad cards on a real engine and checks two things: which scene objects they use and what
// the UI dump or the handlers report. Closing hides a card at once, but its objects leave the
// scene when the engine steps. A card opened before that step therefore takes them over, and one
// opened after it is built anew. The tests hold a Ref to the root to tell the two apart, and place
// their Step calls accordingly. The localization table is shared by the whole process, so the
// fixture loads a small three-language one and resets the registry around every test.
class AdCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    ASSERT_TRUE(engine::LocalizationTable::Instance().LoadFromJson(
        R"({"languages": [{"name": "English", "code": "en"}, {"name": "Arabic", "code": "ar", "rtl": true},
            {"name": "Japanese", "code": "ja"}],
            "terms": {"ads_card_network": {"en": "Network", "ar": "الشبكة", "ja": "ネットワーク"},
                      "ads_card_placement": {"en": "Placement", "ar": "الموضع", "ja": "表示場所"},
                      "ads_card_close": {"en": "Close", "ar": "إغلاق", "ja": "閉じる"},
                      "ads_card_seconds": {"en": "{0} s", "ar": "{0} ث", "ja": "{0} 秒"}}})"));
  }
  void TearDown() override {
    engine::LocalizationTable::Instance().SetCurrentLanguage("English");
    engine::ResetRegistry::ResetAll();
  }
  // Every card object there is, switched off ones included.
  static int CardObjects() {
    // Adds 1 for each root whose name matches, so a card left beside its replacement gives 2 and
    // not just "found".
    int count = 0;
    for (engine::Scene* scene : engine::SceneManager::Current().AllScenes())
      for (engine::GameObject* root : scene->RootObjects()) count += root->Name() == AdCard::kObjectName;
    return count;
  }

  engine::Engine engine;
};

// One round of the reuse test: a card to close, the card that takes its objects, and the language
// current when each opens.
struct Reopening {
  const char* firstLanguage;
  AdCardContent first;
  const char* nextLanguage;
  AdCardContent next;
};

TEST_F(AdCardTest, ACardReusedInItsFrameDrawsAsANewOne) {
  const AdCardContent english{.label = "Test ad", .network = "Heron Ads", .format = "Interstitial", .unitId = "u1",
                              .placement = "level_end", .creativeId = "c-1", .revenue = 0.0025};
  // Differs from the other content wherever a leftover could show: no creative id or placement, a
  // countdown, a reward, and a unit id too long for its row.
  const AdCardContent longer{.label = "Test ad", .network = "Marten Media", .format = "Rewarded",
                             .unitId = "a-rather-long-unit-id-that-does-not-fit-on-its-row", .creativeId = "",
                             .revenue = 0.1, .seconds = 30, .rewarded = true};
  // The rounds go left-to-right to right-to-left, back again, and then from a rewarded card to an
  // interstitial in one language, where just the content changes.
  const std::vector<Reopening> cases = {
      {"English", english, "Arabic", longer},
      {"Arabic", longer, "Japanese", english},
      {"Japanese", longer, "Japanese", english},
  };
  engine::LocalizationTable& table = engine::LocalizationTable::Instance();
  for (const Reopening& c : cases) {
    SCOPED_TRACE(std::string(c.firstLanguage) + " then " + c.nextLanguage);
    table.SetCurrentLanguage(c.firstLanguage);
    AdCard first = AdCard::Open(c.first, {});
    // Serves twice: its pointer proves the reuse, and later it reads false once the objects are
    // destroyed.
    const engine::Ref<engine::GameObject> objects(first.Root());
    engine.Step(0.5f);  // the first card counts down for a while
    first.Close();

    // There must be no Step between the Close above and the Open below. A step would destroy the
    // objects, and the second card would be a new one.
    table.SetCurrentLanguage(c.nextLanguage);
    AdCard reused = AdCard::Open(c.next, {});
    ASSERT_EQ(reused.Root(), objects.Get()) << "the closed card's objects are shown again";
    // Taken as text while the reused card is still open, because the new card to compare it with
    // can't exist until these objects are gone.
    const std::string reusedUi = engine::DumpUi();
    reused.Close();
    engine.Step(0.1f);
    ASSERT_FALSE(objects) << "a card nobody reused goes at the frame's end";

    AdCard fresh = AdCard::Open(c.next, {});
    EXPECT_EQ(reusedUi, engine::DumpUi());
    fresh.Close();
    engine.Step(0.1f);
    EXPECT_EQ(CardObjects(), 0);
  }
}

TEST_F(AdCardTest, ACopyOfAClosedCardReadsClosedAndAHandlerMayShowTheNextCard) {
  std::vector<std::string> heard;
  AdCard second;
  // The close handler refers to first and second by reference. That works because it runs from
  // PressClose, when both variables hold their final objects.
  AdCard first = AdCard::Open({.label = "Test ad", .network = "A", .seconds = 5},
                              {.onClick = [&] { heard.push_back("first click"); },
                               .onClose = [&] {
                                 heard.push_back("first close");
                                 // The usual sequence: the closed ad hides and the next one shows at once.
                                 first.Close();
                                 second = AdCard::Open({.label = "Test ad", .network = "B", .seconds = 3},
                                                       {.onClose = [&] { heard.push_back("second close"); }});
                               }});
  // Copies share one card: the press below goes through this copy, while the handler closes the
  // card through first.
  const AdCard copy = first;
  const engine::Ref<engine::GameObject> objects(first.Root());
  copy.PressClose();
  EXPECT_EQ(heard, (std::vector<std::string>{"first close"}));
  ASSERT_TRUE(second.IsOpen());
  EXPECT_EQ(second.Root(), objects.Get());
  // No frame has run since the handler opened it, so the full 3 seconds remain and nothing is left
  // of the first card's 5.
  EXPECT_DOUBLE_EQ(second.Remaining(), 3);

  // The objects are on screen again, but for the second card. The copy must not take them for its
  // own, so its root is null.
  EXPECT_FALSE(copy.IsOpen());
  EXPECT_EQ(copy.Root(), nullptr);
  EXPECT_EQ(copy.Remaining(), 0);
  copy.Click();
  copy.PressClose();
  EXPECT_EQ(heard, (std::vector<std::string>{"first close"})) << "a closed card's copy reaches no handler";

  // Its close button pressed and held when it closes: the next card's is as new.
  auto* close = second.Root()->Find("Card/CloseButton")->GetComponent<engine::Button>();
  engine::PointerEventData press;
  close->OnPointerEnter(press);
  // With no pointer-up after it the button stays pressed, which is the state the next card must
  // not inherit.
  close->OnPointerDown(press);
  ASSERT_EQ(close->CurrentSelectionState(), engine::Selectable::SelectionState::Pressed);
  second.PressClose();
  EXPECT_EQ(heard.back(), "second close");
  // The second card's handler just records the press, so the test closes the card itself. The
  // repeated Close must do no harm.
  second.Close();
  second.Close();
  EXPECT_EQ(engine::DumpUi().find(AdCard::kObjectName), std::string::npos) << "a closed card is not drawn";
  AdCard third = AdCard::Open({.label = "Test ad", .network = "C"}, {});
  ASSERT_EQ(third.Root(), objects.Get());
  EXPECT_EQ(close->CurrentSelectionState(), engine::Selectable::SelectionState::Normal);
  // Read now, because the step below destroys the button that close points to.
  const engine::Color reusedTint = close->CurrentTint();
  third.Close();
  EXPECT_EQ(CardObjects(), 1) << "hidden until the frame's end";
  engine.Step(0.1f);
  EXPECT_EQ(CardObjects(), 0);

  AdCard fresh = AdCard::Open({.label = "Test ad", .network = "C"}, {});
  const engine::Color freshTint = fresh.Root()->Find("Card/CloseButton")->GetComponent<engine::Button>()->CurrentTint();
  EXPECT_TRUE(reusedTint.r == freshTint.r && reusedTint.g == freshTint.g && reusedTint.b == freshTint.b &&
              reusedTint.a == freshTint.a);
  fresh.Close();
}

}  // namespace
}  // namespace platform::adnetwork
