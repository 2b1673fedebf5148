// [Collections] a collection's picture grid over its real layout: rows of two with an odd last
// picture alone in its row, the slot marks of the picture states, the top button's slide, what a
// tap on a slot does, and the prefetch of the pictures in view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/views/AtlasLevelItem.h"
#include "game/collections/views/AtlasLevelList.h"
#include "game/collections/views/AtlasLevelRow.h"
#include "game/collections/views/AtlasView.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/LoadingView.h"
#include "game/tests/collections/views/CollectionScreensFixture.h"

namespace game {
namespace {

using S = ESpecialLevelState;

// Opens one collection's grid with chosen picture states and finds its slots by picture index.
// Open has to succeed before Rows or Slot is used, because both reach through the shown view.
class AtlasLevelListTest : public testing::CollectionScreensTest {
 protected:
  // Collection "garden" of `pictures` pictures, bought, its files on the device (the pictures'
  // thumbnails when `thumbnails`), with these first states, its grid shown.
  AtlasView* Open(int pictures, std::vector<S> states = {}, bool thumbnails = true) {
    // The `{false}` keeps SetList from putting the files on the device, so that the OnDevice call
    // below alone decides whether thumbnails are there.
    const AtlasConfig list = ListOf({"garden"}, pictures);
    SetList(list, pictures, {false});
    levels = std::make_shared<AtlasLevelConfig>(OnDevice(list.datas[0], pictures, thumbnails));
    AtlasLocalData::Instance().UnlockAtlasItem("garden");
    // Written before the view is shown, so the grid is built from these states. Pictures beyond
    // the end of `states` keep the state their new record has.
    for (std::size_t i = 0; i < states.size(); ++i) Record("garden").atlasLevelPlayerDatas[i].atlasLevelState = states[i];
    views->ShowView<AtlasView>(AtlasViewArgs{levels, "Garden"});
    if (!FramesUntil([&] { return views->IsViewShow<AtlasView>(); })) return nullptr;
    // The condition stays false, so this simply runs the full 30 frames.
    FramesUntil([] { return false; }, 30);  // thumbnails decoded, the opening animation over
    return views->GetView<AtlasView>();
  }
  engine::ListView& Rows() { return *views->GetView<AtlasView>()->_atlasLevelList->_levelScroller; }
  // Maps a zero-based picture to its row and side: picture 30 is in row 15 on side 0, picture 29
  // in row 14 on side 1. Gives null when that row is not among the shown ones, so scroll there
  // first.
  AtlasLevelItem* Slot(int picture) {
    engine::ListViewItem* row = Rows().GetShownItemByItemIndex(picture / 2);
    if (!row) return nullptr;
    return row->GetGameObject()->GetComponent<AtlasLevelRow>()->RowItems[static_cast<std::size_t>(picture % 2)].Get();
  }
  // A missing group counts as hidden, the same as one with zero alpha.
  static bool Shown(engine::CanvasGroup* group) { return group && group->alpha > 0; }

  // The same object the view was given, so tests can read the picture ids from it.
  std::shared_ptr<AtlasLevelConfig> levels;
};

// Checks an even count, an odd count and the smallest of each, looking at both sides of the last
// row.
TEST_F(AtlasLevelListTest, PicturesGoTwoToARowAndAnOddLastOneHasARowOfItsOwn) {
  struct Case {
    int pictures, rows;
    bool lastRowFull;
  };
  for (const Case c : {Case{30, 15, true}, Case{31, 16, false}, Case{1, 1, false}, Case{2, 1, true}}) {
    SCOPED_TRACE(c.pictures);
    // Each case needs a freshly built grid, so the one from the case before must be fully closed
    // first.
    views->TryCloseView<AtlasView>();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<AtlasView>(); }));
    ASSERT_NE(Open(c.pictures), nullptr);
    EXPECT_EQ(Rows().ItemCount(), c.rows);
    // Slot finds only shown rows, so the list goes to its end before the last row is asked for.
    Rows().SetNormalizedScrollPosition(1);
    FramesUntil([] { return false; }, 3);
    AtlasLevelItem* last = Slot(c.pictures - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsShown());
    // Labels count from 1, so the picture at index 30 reads "31".
    EXPECT_EQ(last->indexText->text, std::to_string(c.pictures));
    // The right side of the last row. With 31 pictures it is (16 - 1) * 2 + 1 = 31, one past the
    // last index, so the slot exists but stays hidden; with 30 it is 29, the last picture itself.
    AtlasLevelItem* second = Slot((c.rows - 1) * 2 + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->IsShown(), c.lastRowFull);
  }
}

// Drives one picture per state in a single grid and compares each slot's state and marks with the
// table.
TEST_F(AtlasLevelListTest, EachSlotShowsTheMarkOfItsPicturesState) {
  struct Case {
    S state;
    ELevelItemState slot;
    bool play, check, reward;
  };
  // Play and PlayedButNotFinish share one look, while Lock maps to the Download slot and shows
  // none of the three marks.
  const Case cases[] = {
      {S::Play, ELevelItemState::NoFinishShow, true, false, false},
      {S::PlayedButNotFinish, ELevelItemState::NoFinishShow, true, false, false},
      {S::Finish, ELevelItemState::FinishShow, false, true, false},
      {S::FinishButNotGetChest, ELevelItemState::FinishButNotGetChest, false, false, true},
      {S::Lock, ELevelItemState::Download, false, false, false},
  };
  std::vector<S> states;
  for (const Case& c : cases) states.push_back(c.state);
  // Six pictures for five states: the sixth only fills the last row and is not checked.
  ASSERT_NE(Open(6, states), nullptr);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // The mapping is checked apart from the slot, which shows whether a failure lies in the
    // function or in the cell that uses it.
    EXPECT_EQ(AtlasSlotStateOf(cases[i].state), cases[i].slot);
    AtlasLevelItem* slot = Slot(static_cast<int>(i));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->CurItemState(), cases[i].slot);
    // The thumbnails are on the device, so even the Lock slot has its texture and no slot shows
    // the rotating group.
    EXPECT_NE(slot->thumbnail->texture, nullptr);
    EXPECT_FALSE(Shown(slot->rotateSelfCanvasGroup.Get()));
    EXPECT_EQ(Shown(slot->playImageCanvasGroup.Get()), cases[i].play);
    EXPECT_EQ(slot->checkBg->ActiveSelf(), cases[i].check);
    EXPECT_EQ(slot->rewardBg->ActiveSelf(), cases[i].reward);
  }
}

// Times the slide from both sides, still moving shortly before 1.2 s and at rest shortly after,
// then checks where it lands.
TEST_F(AtlasLevelListTest, TheTopButtonSlidesToTheRowBeforeThePictureToPlayIn1Point2Seconds) {
  // The first five finished: L = 5, its row is 2, the target row 1 (pictures 3 and 4).
  AtlasView* view = Open(20, {S::Finish, S::Finish, S::Finish, S::Finish, S::Finish});
  ASSERT_NE(view, nullptr);
  // Starts from the bottom, so that the button has a way to go up to row 1; the assertion below
  // makes sure of that distance.
  Rows().SetNormalizedScrollPosition(1);
  FramesUntil([] { return false; }, 2);
  ASSERT_GT(Rows().ScrollPosition(), Rows().ItemStart(1));
  view->_topBtn->onClick.Invoke();
  EXPECT_TRUE(Rows().IsJumping());
  // At 60 frames a second 1.2 s is 72 frames: after 66 the slide must still run, and the 10 more
  // allowed below take it to 76 at most.
  FramesUntil([] { return false; }, 66);
  EXPECT_TRUE(Rows().IsJumping()) << "a short slide takes 1.2 s";
  ASSERT_TRUE(FramesUntil([&] { return !Rows().IsJumping(); }, 10));
  EXPECT_FLOAT_EQ(Rows().ScrollPosition(), Rows().ItemStart(1));
}

// Opens the grid with no thumbnails on the device, so the slot cannot yet be played.
TEST_F(AtlasLevelListTest, ASlotStillWaitingForItsThumbnailDoesNothingWhenTapped) {
  ASSERT_NE(Open(4, {}, false), nullptr);
  AtlasLevelItem* slot = Slot(0);
  ASSERT_NE(slot, nullptr);
  // Either waiting state will do, as the test does not depend on how far the thumbnail's loading
  // has got.
  ASSERT_TRUE(slot->CurItemState() == ELevelItemState::Download || slot->CurItemState() == ELevelItemState::Load);
  slot->itemBtn->onClick.Invoke();
  FramesUntil([] { return false; }, 5);
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
  EXPECT_FALSE(views->IsViewShow<LevelView>());
  // The picture must not be marked as started either, or its record would claim a play that did
  // not happen.
  EXPECT_EQ(Record("garden").atlasLevelPlayerDatas[0].atlasLevelState, S::Play);
}

// Follows one tap from the record to the level screen, with the picture's files already in place.
TEST_F(AtlasLevelListTest, TappingAPlayablePictureMarksItStartedAndPlaysItClosingTheCollectionScreens) {
  ASSERT_NE(Open(4), nullptr);
  const AtlasPic& pic = levels->datas[1];
  auto asset = AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset("garden", 1, &pic);
  // The bundle is written to the asset's own local path before the tap, so the level can start
  // without the test server providing it.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset->LocalABPath(), Bundle(pic.id)));
  AtlasLevelItem* slot = Slot(1);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->CurItemState(), ELevelItemState::NoFinishShow);
  slot->itemBtn->onClick.Invoke();
  // Checked before any frame runs: the tap itself records the start, not the level's later
  // opening.
  EXPECT_EQ(Record("garden").atlasLevelPlayerDatas[1].atlasLevelState, S::PlayedButNotFinish);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  // The grid may outlast the level screen's appearance for a while, so it gets up to 60 frames to
  // close.
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<AtlasView>(); }, 60));
}

// Nothing is tapped here, so the bundle can reach the device only because the grid was shown.
TEST_F(AtlasLevelListTest, ThePicturesInViewAreFetchedAhead) {
  const AtlasPic pic = LevelsOf("garden", 4).datas[0];
  // The route has to exist before the grid opens, since showing the pictures is what sets off the
  // fetch.
  server.Route(MainPath(pic.id), {200, Bundle(pic.id)});
  ASSERT_NE(Open(4), nullptr);
  auto asset = AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset("garden", 0, &pic);
  // The priority is read from the download task on the asset, so showing the grid must have given
  // it one by now.
  EXPECT_EQ(asset->abDownLoadTask->priority, AtlasPictureAsset::kBundlePriority);
  EXPECT_TRUE(StepUntil([&] { return asset->IsABAssetExists(); }));  // nothing waits for it
}

}  // namespace
}  // namespace game
