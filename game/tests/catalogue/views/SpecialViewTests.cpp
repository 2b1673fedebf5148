// [Catalogue] the special list screen over its real layout: rows of two, item states and marks,
// the bubble over locked items and its 300 scroll rule, the click rules and the scroll formulas.
#include <gtest/gtest.h>

#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/views/SpecialItemBubbleBase.h"
#include "game/catalogue/views/SpecialLevelItem.h"
#include "game/catalogue/views/SpecialLevelRow.h"
#include "game/catalogue/views/SpecialList.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UnlockSpecialView.h"
#include "engine/ui/Image.h"
#include "game/catalogue/NetworkTools.h"
#include "game/catalogue/views/UIEffect.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/GameScreensFixture.h"
#include "game/tests/catalogue/SpecialFixture.h"

namespace game {
namespace {

using S = ESpecialLevelState;

// The special list and the unlock announcement run in the real view manager, with progress and
// thumbnails prepared before a view opens. Helpers reach the shown rows by level number, click
// buttons through their events and run frames until a view or a slide has settled. What the screen
// shows is compared with the progress entries, the current level and the download queue, which the
// view shares through singletons. The pure formulas for scrolling and item states are tested at
// the end without any view.
class SpecialViewTest : public testing::GameScreensTest {
 protected:
  // A list of `count` levels with every thumbnail on the device and these first states.
  SpecialView* Open(int count, std::vector<S> states = {}) {
    SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(count));
    SpecialLocalData& progress = SpecialLocalData::Instance();
    // Init makes the entries that the next line writes into, so it has to come first.
    progress.Init();
    // Only the leading entries are overwritten, and there may be no more states than levels. The
    // rest keep what Init gave: without states, level 0 is being unlocked and the others are
    // locked.
    for (std::size_t i = 0; i < states.size(); ++i) progress.SpecialData.SpecialLevelDatas[i].SpecialLevelState = states[i];
    engine::Texture texture(30, 20);
    texture.Fill(engine::Color{0.3f, 0.7f, 0.4f, 1});
    const auto png = engine::ImageCodec::EncodePng(texture);
    for (int i = 0; i < count; ++i) {
      // The picture is put where each level looks for its thumbnail, so the items can draw without
      // the network.
      SpecialLevelAsset asset(SpecialLevelManager::Instance().GetLevelID(i), i);
      EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(asset.LocalThumbnailPath(), png));
    }
    views->ShowView<SpecialView>();
    // A view that never shows gives a null result, which is why each caller checks the pointer
    // before using it.
    if (!FramesUntil([&] { return views->IsViewShow<SpecialView>(); })) return nullptr;
    // The condition is never true, so this simply runs two frames and lets the list lay out its
    // rows. The same form is used below wherever frames should just pass.
    FramesUntil([] { return false; }, 2);
    return views->GetView<SpecialView>();
  }
  static engine::ListView& List(SpecialView* view) { return *view->_specialList->_levelScroller; }
  static SpecialLevelItem* Item(SpecialView* view, int level) {
    // Two levels share a row: level 7 is row 3, second item. The list view hands out only rows
    // that are shown, so a level scrolled out of view gives null.
    engine::ListViewItem* row = List(view).GetShownItemByItemIndex(level / 2);
    if (!row) return nullptr;
    return row->GetGameObject()->GetComponent<SpecialLevelRow>()->RowItems[static_cast<std::size_t>(level % 2)].Get();
  }
  // These marks are hidden by making them transparent and not by deactivating them, so the alpha
  // decides. A missing group counts as hidden.
  static bool Shown(engine::CanvasGroup* group) { return group && group->alpha > 0; }
  // The unlock announcement for special level 1, as the chest record names it.
  UnlockSpecialView* OpenUnlock(bool withThumbnail) {
    SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(3));
    const SpecialLevelConfig& list = *SpecialLevelManager::Instance().CurrentConfig();
    SpecialLocalData::Instance().Init();
    // Names the level directly in the chest record, which is where the announcement takes it from.
    // No fragments are spent and level 1 keeps its locked state.
    SpecialLocalData::Instance().ChestRecord().SetCurSpecialLevel(list.pics[1], 1);
    if (withThumbnail) {
      // The size of 30 by 20 is what the thumbnail test later recognises the picture by.
      engine::Texture texture(30, 20);
      texture.Fill(engine::Color{0.9f, 0.4f, 0.2f, 1});
      SpecialLevelAsset asset(list.pics[1].id, 1);
      EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(asset.LocalThumbnailPath(), engine::ImageCodec::EncodePng(texture)));
    }
    views->ShowView<UnlockSpecialView>();
    return FramesUntil([&] { return views->IsViewShow<UnlockSpecialView>(); }) ? views->GetView<UnlockSpecialView>() : nullptr;
  }
};

TEST_F(SpecialViewTest, NineLevelsGiveFiveRowsWithTheLastRowsSecondItemHidden) {
  SpecialView* view = Open(9);
  ASSERT_NE(view, nullptr);
  // Nine levels in pairs need five rows. The last row holds indexes 8 and 9, and there is no level
  // for 9.
  EXPECT_EQ(List(view).ItemCount(), 5);
  engine::ListViewItem* firstRow = List(view).GetShownItemByItemIndex(0);
  ASSERT_NE(firstRow, nullptr);
  // Each row must refer to its own child objects. If the references led into another row, the item
  // count would still be right but the wrong row would be drawn.
  EXPECT_EQ(Item(view, 0)->GetGameObject()->Parent(), firstRow->GetGameObject()) << "the row's own items";
  EXPECT_EQ(engine::RectTransform::Of(Item(view, 0)->thumbnail->GetGameObject())->GetGameObject()->Parent(),
            Item(view, 0)->GetGameObject());
  // The last row is out of reach until the list is scrolled to its end, and Item would return null
  // for it.
  List(view).SetNormalizedScrollPosition(1);
  FramesUntil([] { return false; }, 2);
  SpecialLevelItem* eighth = Item(view, 8);
  SpecialLevelItem* past = Item(view, 9);
  ASSERT_NE(eighth, nullptr);
  ASSERT_NE(past, nullptr);
  EXPECT_TRUE(eighth->IsShown());
  // Labels count from one, so index 8 reads "9".
  EXPECT_EQ(eighth->indexText->text, "9");
  EXPECT_FALSE(past->IsShown());
}

TEST_F(SpecialViewTest, ItemsShowTheirThumbnailAndTheMarkOfTheirState) {
  // Set before the screen opens, so that the level being unlocked has 4 of its 6 fragments when
  // its item is drawn.
  SpecialLocalData::Instance().ChestRecord().SetLevelDebris(4);
  SpecialView* view = Open(6, {S::Finish, S::FinishButNotGetChest, S::Play, S::Unlocking, S::Lock, S::Lock});
  ASSERT_NE(view, nullptr);
  struct Case {
    int level;
    ELevelItemState state;
    bool effect;
  };
  // Each level stands for one item state, and only the two states that can't be played yet carry
  // the effect. Level 5 repeats the lock and is left out.
  for (const Case& c : {Case{0, ELevelItemState::FinishShow, false}, Case{1, ELevelItemState::FinishButNotGetChest, false},
                        Case{2, ELevelItemState::NoFinishShow, false}, Case{3, ELevelItemState::Unlocking, true},
                        Case{4, ELevelItemState::Lock, true}}) {
    SCOPED_TRACE(c.level);
    SpecialLevelItem* item = Item(view, c.level);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->CurItemState(), c.state);
    EXPECT_NE(item->thumbnail->texture, nullptr);
    EXPECT_FALSE(Shown(item->rotateSelfCanvasGroup.Get())) << "the spinner stops once drawn";
    EXPECT_EQ(item->uiEffect->IsOn(), c.effect);
    // All five marks are checked for every state, so each case also proves that the other four
    // marks are off.
    EXPECT_EQ(item->checkBg->ActiveSelf(), c.state == ELevelItemState::FinishShow);
    EXPECT_EQ(item->rewardBg->ActiveSelf(), c.state == ELevelItemState::FinishButNotGetChest);
    EXPECT_EQ(Shown(item->playImageCanvasGroup.Get()), c.state == ELevelItemState::NoFinishShow);
    EXPECT_EQ(Shown(item->lockImageCanvasGroup.Get()), c.state == ELevelItemState::Lock);
    EXPECT_EQ(Shown(item->unlockingImageCanvasGroup.Get()), c.state == ELevelItemState::Unlocking);
  }
  EXPECT_EQ(Item(view, 3)->debrisSchedule->text, "4/6");
}

TEST_F(SpecialViewTest, ALockedClickShowsOnlyTheBubbleBesideItsItem) {
  SpecialView* view = Open(6);
  ASSERT_NE(view, nullptr);
  SpecialItemBubbleBase& bubble = *view->_specialList->specialItemBubbleBase;
  EXPECT_FALSE(Shown(bubble.cg.Get()));
  // Counted before the clicks, so the comparison at the end measures only what the clicks add.
  const std::size_t queued = NetworkTools::WaitingCount();  // the pre-download of the level being unlocked
  for (int level : {1, 0}) {  // locked in the right column, unlocking in the left
    SCOPED_TRACE(level);
    SpecialLevelItem* item = Item(view, level);
    ASSERT_NE(item, nullptr);
    item->itemBtn->onClick.Invoke();
    EXPECT_TRUE(Shown(bubble.cg.Get()));
    // World rectangles put both objects into the same coordinates, whatever their parents. The y
    // axis points up, so y + height is the bubble's top edge.
    const engine::Rect at = engine::RectTransform::Of(bubble.GetGameObject())->WorldRect();
    const engine::Rect of = engine::RectTransform::Of(item->GetGameObject())->WorldRect();
    if (level % 2 == 0) {
      EXPECT_GE(at.x, of.Center().x) << "right of a left-column item";
    } else {
      EXPECT_LE(at.x + at.width, of.Center().x) << "left of a right-column item";
    }
    EXPECT_LT(at.y + at.height, of.Center().y) << "below its middle";
  }
  // A click on a locked level must not count as opening it, which would have changed its state.
  EXPECT_EQ(SpecialLocalData::Instance().SpecialLevelDatas()[1].SpecialLevelState, S::Lock);
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
  EXPECT_EQ(NetworkTools::WaitingCount(), queued) << "nothing is loaded for a locked level";
}

TEST_F(SpecialViewTest, TheBubbleHidesAfterAScrollOf300NotOf299) {
  SpecialView* view = Open(20);
  ASSERT_NE(view, nullptr);
  SpecialList& list = *view->_specialList;
  SpecialItemBubbleBase& bubble = *list.specialItemBubbleBase;
  // Showing the list clears the recorded scroll position to -1, meaning that none has been taken
  // yet.
  list.ShowSpecialList();
  list.ShowSpecialItemTip(Item(view, 1));
  ASSERT_TRUE(Shown(bubble.cg.Get()));
  EXPECT_EQ(list.lastScrollPosition, -1);
  list.HideSpecialTip(1000);  // the first scroll only records where it is
  EXPECT_TRUE(Shown(bubble.cg.Get()));
  // The distance is measured from the recorded 1000 in both directions, 299 up to 1299 and 299
  // down to 701. A position inside the limit is not recorded: otherwise the step from 1299 to 701,
  // 598 in all, would hide the bubble.
  list.HideSpecialTip(1299);
  EXPECT_TRUE(Shown(bubble.cg.Get()));
  list.HideSpecialTip(701);
  EXPECT_TRUE(Shown(bubble.cg.Get()));
  // Exactly 300 from 1000 is enough. Hiding the bubble also makes 700 the new reference.
  list.HideSpecialTip(700);
  EXPECT_FALSE(Shown(bubble.cg.Get()));
  EXPECT_EQ(list.lastScrollPosition, 700);

  // The list view's own scrolling reaches the same rule.
  list.ShowSpecialList();
  FramesUntil([] { return false; }, 2);
  list.ShowSpecialItemTip(Item(view, 1));
  const float start = List(view).ScrollPosition();
  // A first small move leaves the bubble up. The second lands 390 further on, past the limit even
  // when measured from this position.
  List(view).SetScrollPosition(start + 10);
  FramesUntil([] { return false; }, 2);
  EXPECT_TRUE(Shown(bubble.cg.Get()));
  List(view).SetScrollPosition(start + 400);
  FramesUntil([] { return false; }, 2);
  EXPECT_FALSE(Shown(bubble.cg.Get()));
}

TEST_F(SpecialViewTest, OpeningPlayableAndFinishedLevels) {
  SpecialView* view = Open(4, {S::Finish, S::Play, S::Unlocking, S::Lock});
  ASSERT_NE(view, nullptr);
  // A finished level opens again for play, but its state must not fall back to an unfinished one.
  Item(view, 0)->itemBtn->onClick.Invoke();
  EXPECT_EQ(SpecialLocalData::Instance().SpecialLevelDatas()[0].SpecialLevelState, S::Finish) << "replayed, unchanged";
  EXPECT_EQ(SpecialLevelManager::Instance().CurLevelIndex(), 0);
  // Opening a playable level marks it as played, and that change goes through the delayed save, as
  // IsSaving shows.
  Item(view, 1)->itemBtn->onClick.Invoke();
  EXPECT_EQ(SpecialLocalData::Instance().SpecialLevelDatas()[1].SpecialLevelState, S::PlayedButNotFinish);
  EXPECT_EQ(SpecialLevelManager::Instance().CurLevelIndex(), 1);
  EXPECT_TRUE(SpecialLocalData::Instance().IsSaving());
  // Only thumbnails were put on the device, so the level itself has to be fetched behind the
  // loading screen.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); })) << "the bundle is not on the device";
}

TEST_F(SpecialViewTest, LoadLevelRefusesAnIndexOutsideTheListWithTheTip) {
  SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(3));
  const SpecialLevelConfig& list = *SpecialLevelManager::Instance().CurrentConfig();
  int called = 0;
  // One past the end and one before the start. The picture pointer is valid both times, so the
  // index alone causes the refusal.
  for (int index : {3, -1}) {
    SCOPED_TRACE(index);
    SpecialLevelManager::Instance().LoadLevel(&list.pics[0], index, [&](std::shared_ptr<LevelAsset>) { ++called; });
    EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }));
    EXPECT_EQ(NetworkTools::WaitingCount(), 0u);
    // The tip has to be gone before the next pass, or its wait would be met by the tip of the
    // first.
    views->CloseView<TipView>();
    FramesUntil([] { return false; }, 2);
  }
  // The callback is not called for a refused level, so a caller can't rely on it to learn of the
  // failure.
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
}

TEST_F(SpecialViewTest, TheUnlockAnnouncementWithNothingOnTheDeviceShowsAnEmptyPictureAndStillOffersPlay) {
  UnlockSpecialView* view = OpenUnlock(false);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->_specialThumbnail->GetGameObject()->ActiveSelf());
  // The object stays active with no sprite, so the absent thumbnail doesn't take the picture's
  // place out of the screen.
  EXPECT_EQ(view->_specialThumbnail->sprite, nullptr);
  ASSERT_TRUE(view->playBtn && view->playBtn->GetGameObject()->ActiveSelf());
  view->playBtn->onClick.Invoke();
  // The button takes the level from the chest record, hence index 1, although the progress entry
  // for it was never unlocked.
  EXPECT_EQ(SpecialLevelManager::Instance().CurLevelIndex(), 1);
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); })) << "its bundle downloads behind the loading screen";
}

TEST_F(SpecialViewTest, TheUnlockAnnouncementShowsTheThumbnailWhenOnlyItIsThere) {
  UnlockSpecialView* view = OpenUnlock(true);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->_specialThumbnail->sprite, nullptr);
  // The size matches the texture written by the helper, so the sprite comes from that file.
  EXPECT_EQ(view->_specialThumbnail->sprite->Size(), (engine::Vector2{30, 20}));
}

TEST_F(SpecialViewTest, TheTopButtonSlidesBackToTheTopRowForTheFirstTwoLevels) {
  // The first level is finished and the second playable. Both lie in the top row, so the list
  // opens there.
  SpecialView* view = Open(20, {S::Finish, S::Play});
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->_topBtn->GetGameObject()->ActiveSelf()) << "at the level to play it has nowhere to slide";
  List(view).SetNormalizedScrollPosition(1);
  FramesUntil([] { return false; }, 2);
  // Makes sure the list really moved far from the top, or the slide tested below would prove
  // nothing.
  ASSERT_GT(List(view).ScrollPosition(), 1000);
  EXPECT_TRUE(view->_topBtn->GetGameObject()->ActiveSelf()) << "scrolled away, it shows";
  // At the list's end the last row rises clear of the button.
  const engine::Rect button = engine::RectTransform::Of(view->_topBtn->GetGameObject())->WorldRect();
  // With y pointing up, the last row is clear of the button when its lower edge is at or above the
  // button's top edge.
  engine::ListViewItem* last = List(view).GetShownItemByItemIndex(List(view).ItemCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_GE(engine::RectTransform::Of(last->GetGameObject())->WorldRect().y, button.y + button.height)
      << "the last row lies under the button";
  view->_topBtn->onClick.Invoke();
  EXPECT_TRUE(List(view).IsJumping());
  // The first 60 frames must end before the 1.2 s slide does, and the next 30 must see it end.
  // Together they bracket the duration from both sides.
  FramesUntil([] { return false; }, 60);
  EXPECT_TRUE(List(view).IsJumping()) << "a short slide takes 1.2 s";
  ASSERT_TRUE(FramesUntil([&] { return !List(view).IsJumping(); }, 30));
  // The slide must stop exactly at the start of row 0, not merely near it.
  EXPECT_FLOAT_EQ(List(view).ScrollPosition(), List(view).ItemStart(0)) << "the top row's top";
  FramesUntil([] { return false; }, 2);
  EXPECT_FALSE(view->_topBtn->GetGameObject()->ActiveSelf()) << "back at the level to play it goes";
}

TEST(SpecialListFormulas, ScrollTargetsAndSlideDurations) {
  struct Slide {
    float distance;
    float seconds;
  };
  // The limits belong to the shorter slide: 35000 still takes 1.2 s and 300000 still takes 1.8 s,
  // and one unit more moves to the next duration.
  for (Slide s : {Slide{0, 1.2f}, Slide{35000, 1.2f}, Slide{35001, 1.8f}, Slide{300000, 1.8f}, Slide{300001, 2.4f}})
    EXPECT_FLOAT_EQ(SpecialList::SlideDuration(s.distance), s.seconds) << s.distance;
  // The result is one row above the level's own, never below 0: level 9 is in row 4 and gives 3,
  // level 3 is in row 1 and gives 0, and -1 also gives 0.
  for (auto [t, row] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {1, 0}, {3, 0}, {4, 1}, {9, 3}})
    EXPECT_EQ(SpecialList::DefaultRow(t), row) << t;
  EXPECT_FLOAT_EQ(SpecialList::DefaultNormalizedPosition(20, 4, 0), 0) << "before the start: the top";
  EXPECT_FLOAT_EQ(SpecialList::DefaultNormalizedPosition(20, 4, 19), 1) << "past the end: the bottom";
  // Twenty levels make 10 rows, and with 4 in view there are 6 to scroll. Level 9 sits at 4.5
  // rows; less half the view and plus half a row that is 3, and 3 / 6 = 0.5. Level 0 would give
  // -1.5 / 6 and level 19 would give 8 / 6, so both are held to the range 0 to 1.
  EXPECT_FLOAT_EQ(SpecialList::DefaultNormalizedPosition(20, 4, 9), (4.5f - 2 + 0.5f) / 6);
  // Eight levels fill 4 rows and all are in view. The formula would be 0 / 0 here, which is not a
  // number, so having no room needs its own answer.
  EXPECT_FLOAT_EQ(SpecialList::DefaultNormalizedPosition(8, 4, 3), 0) << "no scroll room";
  // With 4.5 rows in view the room is negative, and the answer is still the top, even for the last
  // level.
  EXPECT_FLOAT_EQ(SpecialList::DefaultNormalizedPosition(8, 4.5f, 7), 0) << "every row in view: the top";
}

TEST(SpecialItemStates, FromProgressStates) {
  EXPECT_EQ(ItemStateOf(S::Lock), ELevelItemState::Lock);
  // A level that was started and one never opened look the same in the list; only the progress
  // keeps them apart.
  EXPECT_EQ(ItemStateOf(S::PlayedButNotFinish), ELevelItemState::NoFinishShow);
  EXPECT_EQ(ItemStateOf(S::Play), ELevelItemState::NoFinishShow);
  EXPECT_EQ(ItemStateOf(S::Finish), ELevelItemState::FinishShow);
  EXPECT_EQ(ItemStateOf(S::FinishButNotGetChest), ELevelItemState::FinishButNotGetChest);
  EXPECT_EQ(ItemStateOf(S::Unlocking), ELevelItemState::Unlocking);
  // None has no mark of its own among the progress states and maps to Download.
  EXPECT_EQ(ItemStateOf(S::None), ELevelItemState::Download);
}

}  // namespace
}  // namespace game
