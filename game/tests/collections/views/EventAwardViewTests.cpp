// [EventAwardView] the award of one postcard: analytics and the achievement for any card number,
// the picture shown and written into the history only for cards 1 to 3, the card's pop-in with
// the close button coming on once it has settled.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/collections/views/AwardPostcard.h"
#include "game/collections/views/EventAwardView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using NewEvent::EventAwardView;

// Opens the award on top of a running event and looks at its effects: analytics reports, log
// lines, the sprite on the card and the files in the history. The first test shows one award after
// another on the same screens, so it compares counts before and after and closes each award before
// the next. The second steps time by exact amounts and samples the pop-in. Count and InHistory
// read the log text and the history folder for these checks.
class EventAwardViewTest : public testing::EventScreenTest {
 protected:
  int Count(const std::string& part) const {
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches count too. The log
    // keeps growing over a test, which is why callers compare two counts.
    for (std::size_t at = logs.find(part); at != std::string::npos; at = logs.find(part, at + 1)) ++n;
    return n;
  }
  static bool InHistory(int card) {
    auto folder = EventAssetBundleMgr::HistoryFolder(kEvent);
    // An event without a history folder counts as not having the card.
    return folder && engine::FileSystem::IsFile(*folder / std::to_string(card));
  }
};

TEST_F(EventAwardViewTest, AnyCardNumberCountsOnlyCardsOneToThreeShowAndKeepTheirPicture) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  struct Case {
    int card;
    const char* itemName;
    bool picture;
  };
  // 0 and 4 lie just outside the range on either side, 1 and 3 are its ends.
  for (const Case& c : {Case{0, "", false}, Case{4, "", false}, Case{1, "one", true}, Case{3, "three", true}}) {
    SCOPED_TRACE(c.card);
    const std::size_t reportsBefore = Analytics::EventReports().size();
    const int achievementsBefore = Count("Postcard Collector V");
    views->ShowView<EventAwardView>(NewEvent::EventAwardViewArgs{c.card});
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventAwardView>(); }));
    EventAwardView* award = views->GetView<EventAwardView>();
    const auto& reports = Analytics::EventReports();
    // Exactly one new report, and an ASSERT because the lines below read the last element.
    ASSERT_EQ(reports.size(), reportsBefore + 1);
    EXPECT_EQ(reports.back().name, "event_reward");
    EXPECT_EQ(Analytics::ParameterOf(reports.back(), "item_category"), kEvent);
    EXPECT_EQ(Analytics::ParameterOf(reports.back(), "item_name"), c.itemName);
    EXPECT_EQ(Count("Postcard Collector V"), achievementsBefore + 1) << "the last tier of the one family";
    bool eventPicture = false;
    // Compares with all of the event's sprites, so for cards 0 and 4 the award must show none of
    // them. It does not tell which of them is shown.
    for (const auto& [name, sprite] : NewEvent::EventView::Sprites) eventPicture |= award->postCard->Sprite() == sprite;
    EXPECT_EQ(eventPicture, c.picture);
    // The picture's write is left to the workers. Draining them and running a frame makes a
    // missing file mean "not written" and not "not yet".
    engine.DrainWorkers();
    Step();
    EXPECT_EQ(InHistory(c.card), c.picture);

    award->CloseSelf();
    // Waits until the award is gone, or the next round's wait for it to show would be met by this
    // one.
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventAwardView>(); }));
  }
  // Asked again at the end, so a file for 0 or 4 written during the later awards is caught as
  // well.
  EXPECT_FALSE(InHistory(0));
  EXPECT_FALSE(InHistory(4));
}

TEST_F(EventAwardViewTest, TheCardPopsInAndOnlyThenTheCloseButtonComesOn) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  views->ShowView<EventAwardView>(NewEvent::EventAwardViewArgs{2});
  // The limit of 1 keeps the opening to a single frame, whose 1/60 s the first sample takes off
  // its step.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventAwardView>(); }, 1));
  EventAwardView* award = views->GetView<EventAwardView>();
  engine::RectTransform* card = engine::RectTransform::Of(award->postCard->GetGameObject());
  EXPECT_FALSE(award->closeButton->IsInteractable());
  EXPECT_TRUE(award->particle->ActiveSelf());
  // 1.1 at 0.2 s, 0.95 at 0.25 s, 1 at 0.27 s; the centre text fades in over 0.2 s. The opening
  // frame was 1/60 s.
  struct Sample {
    float step;
    float scale;
    bool faded;
  };
  // Steps count from the previous sample: 1/60 + (0.1 - 1/60) = 0.1 s, then 0.2, 0.25 and 0.27 s.
  // The 0.825 at 0.1 s is the midpoint between 0.55 and 1.1.
  for (const Sample& s : {Sample{0.1f - 1.0f / 60, 0.825f, false}, Sample{0.1f, 1.1f, true},
                          Sample{0.05f, 0.95f, true}, Sample{0.02f, 1, true}}) {
    Step(s.step);
    SCOPED_TRACE(s.scale);
    EXPECT_NEAR(card->localScale.x, s.scale, 0.03f);
    if (s.faded) {
      EXPECT_FLOAT_EQ(award->centerCg->alpha, 1);
    } else {
      // Wide bounds around the middle of the fade: at 0.1 s of 0.2 s the text must be neither
      // hidden nor fully shown.
      EXPECT_GT(award->centerCg->alpha, 0.3f);
      EXPECT_LT(award->centerCg->alpha, 0.95f);
    }
    // Left out for the last sample, where the card reaches its final scale and the button may come
    // on. The extra step after the loop settles that.
    if (s.scale != 1) EXPECT_FALSE(award->closeButton->IsInteractable());
  }
  Step();
  EXPECT_TRUE(award->closeButton->IsInteractable()) << "once the card has settled";
  award->closeButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventAwardView>(); }));
  EXPECT_TRUE(views->IsViewShow<NewEvent::EventView>());
}

}  // namespace
}  // namespace game
