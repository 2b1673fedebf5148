// [DisplayCaseView] the award showcase: one card per collected postcard of every event in the
// history, the placeholder when there is none, a card whose event lost its title, and "award_imp"
// with where it was opened from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/collections/views/DisplayCaseView.h"
#include "game/collections/views/EventAwardCardItem.h"
#include "game/progression/ProgressionHooks.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

// Builds a history of collected postcards on the device and in memory, then reads back the cards
// that the showcase makes of it.
class DisplayCaseViewTest : public testing::EventScreenTest {
 protected:
  // Gives null if the screen does not appear; the extra 0.4 s lets it settle before a test presses
  // its buttons.
  DisplayCaseView* Open(const char* from = "home") {
    views->ShowView<DisplayCaseView>(DisplayCaseViewArgs{from});
    if (!FramesUntil([&] { return views->IsViewShow<DisplayCaseView>(); })) return nullptr;
    Seconds(0.4f);
    return views->GetView<DisplayCaseView>();
  }
  // `event` has collected cards 1 to `progress` on `date`, its title and pictures in the history.
  void Collected(const std::string& event, int progress, bool title = true, const std::string& date = "2024.3.5") {
    // The dates only fill the event's fields; the date a card shows comes from `date` below.
    const PostcardEvent postcard{AssetConfig{event, "1", ""}, "20240101T000000", "20240310T000000"};
    // Leaving the title out writes no title file at all, which is how a test gets an event that
    // lost it. For "autumn_leaves" the file reads {"en": "autumn_leaves Days"}.
    if (title)
      EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(postcard, R"({"en": ")" + event + R"( Days"})",
                                                           EventResource::IlDataFileName);
    // Each card needs both halves, the entry in memory that makes it appear and the picture stored
    // under its number. Calling this twice for one event would add its cards a second time.
    for (int card = 1; card <= progress; ++card) {
      EventGameData::Instance().eventPostcardCollectionInformation[event].push_back({card, date});
      engine::Texture picture(30, 20);
      // The red part grows with the card, 0.2 for the first and 0.6 for the third, so the pictures
      // differ.
      picture.Fill({0.2f * card, 0.5f, 0.7f, 1});
      EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(postcard, picture, std::to_string(card));
    }
    // Lets queued worker jobs finish, so the view opens on a history that is no longer changing.
    engine.DrainWorkers();
  }
  // Turns the cards into text such as "autumn_leaves/2", in the view's order, so one comparison
  // checks number, order and content. References to destroyed cards are skipped.
  static std::vector<std::string> Cards(DisplayCaseView* view) {
    std::vector<std::string> cards;
    for (const auto& ref : view->allEventAwardCardItems)
      if (auto* card = ref.Get()) cards.push_back(card->eventName + "/" + std::to_string(card->card));
    return cards;
  }
};

// Opens the screen twice, first with no history and then with two events, so the second opening
// must also take the placeholder away again.
TEST_F(DisplayCaseViewTest, OneCardPerCollectedPostcardOfEveryEventOrOnlyThePlaceholder) {
  DisplayCaseView* empty = Open();
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->allEventAwardCardItems.empty());
  EXPECT_TRUE(empty->noAwardImage->ActiveSelf());
  empty->returnButton->onClick.Invoke();
  // The first screen must be gone before the history changes, or the next Open could return at
  // once with the old one.
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<DisplayCaseView>(); }));

  Collected("autumn_leaves", 2);
  Collected("winter_lights", 3, true, "2024.12.24");
  DisplayCaseView* view = Open();
  ASSERT_NE(view, nullptr);
  // Two and three postcards make five cards, grouped by event and rising by number within each.
  EXPECT_EQ(Cards(view), (std::vector<std::string>{"autumn_leaves/1", "autumn_leaves/2", "winter_lights/1",
                                                   "winter_lights/2", "winter_lights/3"}));
  EXPECT_FALSE(view->noAwardImage->ActiveSelf());
  EXPECT_FALSE(view->eventAwardCardItem->GetGameObject()->ActiveSelf()) << "the template stays hidden";
  // The pictures arrive after the cards do, so up to 120 frames are allowed until the last one has
  // its sprite.
  ASSERT_TRUE(FramesUntil([&] {
    for (const auto& card : view->allEventAwardCardItems)
      if (!card->image->sprite) return false;
    return true;
  }, 120)) << "every card's picture arrives from the history";
  // The last card is winter_lights/3; its title and date differ from the other event's, so
  // mixed-up data would show.
  NewEvent::EventAwardCardItem* last = view->allEventAwardCardItems.back().Get();
  EXPECT_EQ(last->eventNameText->text, "winter_lights Days");
  EXPECT_EQ(last->getTimeText->text, "2024.12.24");
}

// A missing title must cost only the title: the card is still made, dated and given its picture.
TEST_F(DisplayCaseViewTest, ACardWhoseEventLostItsTitleKeepsTheLayoutsTitleAndStillShowsItsDateAndPicture) {
  Collected("spring_garden", 1, /*title=*/false);
  DisplayCaseView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->allEventAwardCardItems.size(), 1u);
  NewEvent::EventAwardCardItem* card = view->allEventAwardCardItems[0].Get();
  // This text is what the layout itself holds, so finding it shows that the card left the label
  // untouched.
  EXPECT_EQ(card->eventNameText->text, "Postcard Event");
  // The missing file must also leave a trace in the log that names it.
  EXPECT_NE(logs.find("il_data"), std::string::npos);
  EXPECT_EQ(card->getTimeText->text, "2024.3.5");
  EXPECT_TRUE(FramesUntil([&] { return card->image->sprite != nullptr; }, 120));
}

// Opens the showcase from each of its two entrances and compares the reported origin.
TEST_F(DisplayCaseViewTest, ItsShowingReportsWhereItWasOpenedFrom) {
  // The event screen has to be open, since the first case presses its trophy button.
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  // Searches from the newest report back, so it gives the latest showing; "none" stands for no
  // such report and fails the comparison readably.
  auto last = [] {
    const auto& reports = Analytics::EventReports();
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->name == "award_imp") return Analytics::ParameterOf(*it, "item_category");
    return std::string("none");
  };
  struct Case {
    const char* from;
    std::function<void()> open;
  };
  // `from` is the expected value only; it is not passed to the opening call, so the origin has to
  // come from the entrance itself.
  const Case cases[] = {{"event", [] { Screen()->trophyBtn->onClick.Invoke(); }},
                        {"home", [] { ProgressionHooks::OpenTrophies(); }}};
  for (const Case& c : cases) {
    c.open();
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<DisplayCaseView>(); })) << c.from;
    // The two origins differ, so the second round cannot pass on the report left by the first.
    EXPECT_EQ(last(), c.from);
    Seconds(0.4f);
    views->GetView<DisplayCaseView>()->returnButton->onClick.Invoke();
    // Must be closed before the next round, whose wait would otherwise be met at once by this
    // screen.
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<DisplayCaseView>(); }));
  }
}

}  // namespace
}  // namespace game
