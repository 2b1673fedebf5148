// [EventView] the postcard event screen: the strip's geometry, the time left, the pager's drag
// rules, the buttons by the current postcard, and a completed postcard's award sequence, played
// once.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/collections/views/AwardPostcard.h"
#include "game/collections/views/EventAwardView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using NewEvent::EventView;
using NewEvent::MoveScrollRectScript;

// The samples fit a 960-wide postcard: the margin is (1080 - 960) / 2 = 60, and the spacing is 30
// less, so the neighbour's edge falls 30 pixels inside the screen. At 1440 the same sums give 240
// and 210.
TEST(EventViewGeometry, TheStripCentresAPostcardAndShowsThirtyPixelsOfEachNeighbour) {
  EXPECT_FLOAT_EQ(EventView::StripSpacing(1080), 30);
  EXPECT_EQ(EventView::StripMargin(1080), 60);
  EXPECT_FLOAT_EQ(EventView::StripSpacing(1440), 210);
  EXPECT_EQ(EventView::StripMargin(1440), 240);
  // (1081 - 960) / 2 is 60.5. The margin is a whole number, so the half pixel is dropped.
  EXPECT_EQ(EventView::StripMargin(1081), 60) << "truncated";
}

TEST(EventViewCountdown, DaysAndHoursLeftWithAStartedHourCountedWhole) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // 5 h 30 min reads as 6 h, yet ten seconds past three days start no new hour. Below one day the
  // day part is left out, a time already past reads as zero, and the trailing space belongs to the
  // text.
  for (const Case& c : {Case{2 * 86400 + 5 * 3600 + 30 * 60, "2d 6h "}, Case{45 * 60, "1h "},
                        Case{3 * 86400 + 10, "3d 0h "}, Case{5 * 3600, "5h "}, Case{-20, "0h "}})
    EXPECT_EQ(EventView::CountdownText(c.seconds), c.text) << c.seconds;
}

// The helpers fetch the pager and the strip from the open screen on each call, so they stay usable
// after the screen is closed and opened again, but they need a screen to be open.
class EventViewTest : public testing::EventScreenTest {
 protected:
  static MoveScrollRectScript* Pager() { return Screen()->moveScrollRectScript.Get(); }
  static engine::ScrollRect* Strip() { return Pager()->scrollRect.Get(); }
  // A drag from the strip's current position to `to` (normalized), its last step `step` pixels.
  void Drag(float to, float step) {
    // The strip is placed directly between the begin and the end of the drag, so distance and
    // speed vary independently: Drag(0.05f, -40) hardly moves but ends fast. A negative step is a
    // finger moving left, which goes forward.
    engine::PointerEventData data;
    Pager()->OnBeginDrag(data);
    Strip()->SetHorizontalNormalizedPosition(to);
    data.delta = {step, 0};
    Pager()->OnDrag(data);
    Pager()->OnEndDrag(data);
  }
  // Input is held back by a canvas group that catches the raycasts, not by disabling each button.
  static bool InputBlocked() { return Screen()->controlViewClick->blocksRaycasts; }
};

TEST_F(EventViewTest, TheScreensSetUpLaysOutTheStripAndTintsTheBackground) {
  StartEvent(WritePictures(4));
  EventView* view = OpenEventView();
  ASSERT_NE(view, nullptr);
  // The layout is compared with the formulas at the view's real width, so the test holds for
  // whatever screen size the fixture uses.
  const float width = view->GetViewSize().x;
  EXPECT_FLOAT_EQ(view->horizontalLayout->spacing, EventView::StripSpacing(width));
  EXPECT_FLOAT_EQ(view->horizontalLayout->padding.left, static_cast<float>(EventView::StripMargin(width)));
  EXPECT_EQ(view->AllPostcards().size(), 3u);
  EXPECT_EQ(view->CurrentPage(), Card(0));
  EXPECT_EQ(view->eventNameText->text, "Spring Garden");
  // From 5 March 17:08 to midnight on 10 March is 4 days, 6 hours and 52 minutes. The started hour
  // counts whole, hence 7h.
  EXPECT_EQ(view->timeText->text, "4d 7h ") << "to 10 March from 5 March 17:08";
  const auto& material = view->bgMaterial->material;
  ASSERT_TRUE(material);
  EXPECT_EQ(material->GetColor("_MainColor"), *engine::ParseHexColor("#7FCF8A"));
  EXPECT_EQ(material->GetColor("_SecondColor"), *engine::ParseHexColor("#F6E7A8"));
  EXPECT_TRUE(view->playButton->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(InputBlocked()) << "input is back 0.1 s after the (empty) award queue";
  EXPECT_EQ(EventView::Sprites.size(), 3u);
  // Sprites are keyed by the postcard's number from one, as text, while Card() counts from zero.
  EXPECT_EQ(Card(0)->bg->sprite, EventView::Sprites["1"]);
}

TEST_F(EventViewTest, AFastSwipeTurnsOnePageAndASlowDragSnapsToTheNearest) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  ASSERT_NE(Pager(), nullptr);
  // A fast backward swipe on page 0 stays on page 0.
  Drag(-0.02f, 40);
  // The page is decided as the drag ends. The strip only slides there afterwards, so its position
  // is read 0.4 s later.
  EXPECT_EQ(Pager()->page, 0);
  Seconds(0.4f);
  EXPECT_NEAR(Strip()->HorizontalNormalizedPosition(), 0, 0.01f);

  // A fast forward one turns a page, whatever the distance.
  Drag(0.05f, -40);
  // With three pages the normalized position times two gives the page, so 0.05 is page 0.1.
  // Snapping to the nearest would return to page 0; only the speed of the last step turns it.
  EXPECT_EQ(Pager()->page, 1);
  Seconds(0.4f);
  EXPECT_NEAR(Strip()->HorizontalNormalizedPosition(), 0.5f, 0.01f);
  EXPECT_EQ(Screen()->CurrentPage(), Card(1));
  // The pager's marks tell the pages apart by alpha alone: 1 for the current page, 0.3 for
  // another.
  EXPECT_EQ(Pager()->images[1]->color.a, 1.0f);
  EXPECT_NEAR(Pager()->images[0]->color.a, 0.3f, 1e-5f);

  // A slow drag to p = 1.6 snaps to page 2; to p = 1.4 back to page 1.
  Drag(0.8f, -1);
  EXPECT_EQ(Pager()->page, 2);
  Seconds(0.4f);
  EXPECT_NEAR(Strip()->HorizontalNormalizedPosition(), 1, 0.01f);
  Drag(0.7f, 1);
  EXPECT_EQ(Pager()->page, 1);
}

TEST_F(EventViewTest, TheButtonsFollowTheCurrentPostcard) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  EventView* view = Screen();
  auto shown = [](const engine::Ref<engine::Button>& button) { return button->GetGameObject()->ActiveSelf(); };
  struct Case {
    int page;
    bool play, jump, next, complete;
  };
  // The second argument names the slot left unwon, and -1 matches none, so postcards 0 and 1 are
  // completed here.
  WinAllBut(0, -1);
  WinAllBut(1, -1);
  // OnTurningPage counts pages from one: 1 and 2 are the completed postcards and offer the next
  // one, 3 is the open postcard and offers play. No page is locked here, so the jump button stays
  // hidden.
  for (const Case& c : {Case{1, false, false, true, false}, Case{2, false, false, true, false},
                        Case{3, true, false, false, false}}) {
    view->OnTurningPage(c.page);
    EXPECT_EQ(shown(view->playButton), c.play) << c.page;
    EXPECT_EQ(shown(view->activeButton), c.jump) << c.page;
    EXPECT_EQ(shown(view->nextButton), c.next) << c.page;
    EXPECT_EQ(shown(view->completeButton), c.complete) << c.page;
  }
  // With the last postcard won too there is nothing to go on to, so the complete button takes the
  // place of both play and next.
  WinAllBut(2, -1);
  view->OnTurningPage(3);
  EXPECT_TRUE(shown(view->completeButton));
  EXPECT_FALSE(shown(view->nextButton));
}

TEST_F(EventViewTest, CompletingPostcardTwoPlaysItsAwardFlightAndPagingOnceThenGivesInputBack) {
  StartEvent(WritePictures(6));
  ASSERT_NE(OpenEventView(), nullptr);
  WinAllBut(0, -1);
  // Postcard 1 was completed by writing its wins directly. Marking its award as seen leaves
  // postcard 2's as the one to play.
  AwardSeen(1);
  // Slot 8 stays open, so the single win below completes the postcard.
  WinAllBut(1, 8);
  Pager()->SetPageAnim(1, true);
  Seconds(0.4f);
  ASSERT_NE(PlaySlot(1, 8), nullptr);
  NewEvent::EventLevelEndView* end = WinAndWaitEndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->PassProgress(), 2);
  EXPECT_FALSE(end->_btnContinue->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(end->_btnReturn->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(end->_btnOnlyReturn->GetGameObject()->ActiveSelf());

  end->_btnOnlyReturn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventView>(); }));
  EXPECT_TRUE(InputBlocked());
  EXPECT_TRUE(Screen()->completePostcardParticle->ActiveSelf()) << "the completion effect first";
  // The award dialog must wait for the completion effect: still absent after 0.9 s, it has to come
  // within the next 30 frames.
  Seconds(0.9f);
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventAwardView>());
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventAwardView>(); }, 30));
  auto* award = views->GetView<NewEvent::EventAwardView>();
  EXPECT_EQ(award->cardCount, 2);
  EXPECT_FALSE(Screen()->completePostcardParticle->ActiveSelf());
  award->closeButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<NewEvent::EventAwardView>(); }));

  // The card flies to the trophy, which bumps; then the strip moves on to postcard 3.
  AwardPostcard* card = Screen()->awardPostcard.Get();
  EXPECT_TRUE(card->GetGameObject()->ActiveSelf());
  EXPECT_EQ(card->Sprite(), EventView::Sprites["2"]);
  Seconds(0.65f);
  EXPECT_FALSE(card->GetGameObject()->ActiveSelf()) << "arrived";
  // The bump is a passing scale change, so it is read right after the card's arrival.
  EXPECT_GT(engine::RectTransform::Of(Screen()->trophyBtn->GetGameObject())->localScale.x, 1.05f);
  EXPECT_TRUE(UserInfoManager::Instance().LocalUserData().IsShowEventTrophyRedDot);
  EXPECT_EQ(Screen()->CurrentPage(), Card(1)) << "0.5 s before the paging";
  Seconds(0.5f);
  EXPECT_EQ(Screen()->CurrentPage(), Card(2));
  // Input stays blocked while the strip is still sliding, although the current page has already
  // changed.
  EXPECT_TRUE(InputBlocked());
  Seconds(0.5f);
  EXPECT_FALSE(InputBlocked());
  EXPECT_NEAR(Pager()->scrollRect->HorizontalNormalizedPosition(), 1, 0.01f);
  EXPECT_FALSE(Card(2)->ThisPageIsLock());
  EXPECT_FALSE(Card(2)->mask->ActiveSelf()) << "the new postcard's cover came off with the paging";

  // The postcard's files are checked only after the background work has run out, or the result
  // would depend on thread timing.
  engine.DrainWorkers();
  EXPECT_TRUE(EventAssetBundleMgr::HasCopyPostcardEventRes(*EventView::postcardEvent, "2"));
  Screen()->CloseSelf();
  Seconds(0.3f);
  ASSERT_NE(OpenEventView(), nullptr);
  // Longer than the 0.9 s for which the first showing held the award back, so a repeated award
  // would have had time to appear.
  Seconds(1.5f);
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventAwardView>()) << "an award plays once";
  EXPECT_FALSE(InputBlocked());
}

// StartEvent is not called, so the screen opens without event data. Both button handlers are then
// called directly, though the play button is hidden, and must cope with an empty postcard list.
TEST_F(EventViewTest, WithoutTheEventsBundleTheScreenShowsNoPostcards) {
  EventView* view = OpenEventView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->AllPostcards().empty());
  EXPECT_FALSE(view->playButton->GetGameObject()->ActiveSelf()) << "nothing to play";
  view->OnButtonCilk();
  view->OnActiveBtnClick();
  EXPECT_FALSE(views->IsViewShow<LevelView>());
}

}  // namespace
}  // namespace game
