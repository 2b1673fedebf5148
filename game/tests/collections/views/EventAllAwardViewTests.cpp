// [EventAllAwardView] the completed event: "event_complete", the three pictures, the history
// written only where a picture is missing, and its three ways out.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/collections/views/EventAllAwardView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using NewEvent::EventAllAwardView;

// Shows the award over a running event and reads the history folder back from disk.
class EventAllAwardViewTest : public testing::EventScreenTest {
 protected:
  EventAllAwardView* Open() {
    views->ShowView<EventAllAwardView>();
    if (!FramesUntil([&] { return views->IsViewShow<EventAllAwardView>(); })) return nullptr;
    // Finishes the worker jobs the opening started and then runs one frame, so pictures and files
    // are settled before a test looks.
    engine.DrainWorkers();
    Step();
    return views->GetView<EventAllAwardView>();
  }
  // Gives the stored bytes of a card's picture, or an empty string when the folder or the file
  // cannot be read. The decltype only names the result type; its ReadText call is not executed.
  static std::string History(int card) {
    auto folder = EventAssetBundleMgr::HistoryFolder(kEvent);
    auto bytes = folder ? engine::FileSystem::ReadText(*folder / std::to_string(card)) : decltype(engine::FileSystem::ReadText("")){};
    return bytes.Ok() ? *bytes : std::string();
  }
};

// Cards 1 and 3 are already in the history and card 2 is not, so one opening shows both keeping
// and writing.
TEST_F(EventAllAwardViewTest, ShowsTheThreePicturesAndWritesOnlyTheMissingOnes) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  AwardSeen(1);
  AwardSeen(3);
  EventAllAwardView* award = Open();
  ASSERT_NE(award, nullptr);
  const auto& reports = Analytics::EventReports();
  ASSERT_FALSE(reports.empty());
  // Compares with the newest report, so the completion event must be the last thing the opening
  // sends.
  EXPECT_EQ(reports.back().name, "event_complete");
  EXPECT_EQ(Analytics::ParameterOf(reports.back(), "item_name"), kEvent);
  ASSERT_EQ(award->images.size(), 3u);
  // The same sprite objects as the event screen's are expected, not copies; image 0 belongs to key
  // "1".
  for (int i = 0; i < 3; ++i) EXPECT_EQ(award->images[i]->sprite, NewEvent::EventView::Sprites[std::to_string(i + 1)]) << i;
  EXPECT_EQ(History(1), "seen") << "a history picture is never written again";
  EXPECT_EQ(History(3), "seen");
  // A PNG file begins with one non-text byte followed by the letters PNG, hence the three
  // characters from position 1.
  EXPECT_EQ(History(2).substr(1, 3), "PNG");
}

// The placeholder text "seen" would be replaced by picture bytes if any of the three were written
// again.
TEST_F(EventAllAwardViewTest, AHistoryHoldingAllThreeIsLeftAsItIs) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  for (int card = 1; card <= 3; ++card) AwardSeen(card);
  ASSERT_NE(Open(), nullptr);
  for (int card = 1; card <= 3; ++card) EXPECT_EQ(History(card), "seen") << card;
}

TEST_F(EventAllAwardViewTest, TheMaskCloseAndOkButtonsEachCloseItAndLeaveTheEventScreen) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  // Walks over pointers to members, so the same steps run for each button. The award is opened
  // anew every round, while the event screen beneath is opened once and must survive all three.
  for (auto button : {&EventAllAwardView::maskButton, &EventAllAwardView::closeButton, &EventAllAwardView::okButton}) {
    EventAllAwardView* award = Open();
    ASSERT_NE(award, nullptr);
    // Lets the opening settle before the button is pressed.
    Seconds(0.4f);
    (award->*button)->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventAllAwardView>(); }));
    EXPECT_TRUE(views->IsViewShow<NewEvent::EventView>());
  }
}

}  // namespace
}  // namespace game
