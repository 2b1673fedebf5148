// [LevelView] hard and super-hard stages on the play screen: one board per picture side by side,
// the stage banner, and the move to the next picture on the frame clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/play/HardLevelGamePlay.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/views/SuccessView.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

class LevelViewStageTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Remote({});
    UserInfoManager::Instance().Data().SetPlayerLevel(30, false);
  }
  static LevelManager& Lm() { return LevelManager::Instance(); }
  LevelView* View() const { return views->GetView<LevelView>(); }

  // A stage of the packaged pictures of levels `first` …, opened and waited for until its boards are built.
  LevelView* StartStage(int pictures, LevelType type = LevelType::Hard, int first = 1) {
    auto stage = PackagedStage(pictures, type, first);
    if (!stage) return nullptr;
    Lm().LoadLevel(stage, type, nullptr, false);
    const bool built = FramesUntil([&] {
      LevelView* view = View();
      if (!view || !views->IsViewShow<LevelView>()) return false;
      for (LevelRectPictureWidget* board : view->Boards())
        if (board->OriginDiffDict().empty()) return false;
      return static_cast<int>(view->Boards().size()) == pictures;
    });
    return built ? View() : nullptr;
  }
  bool Clickable() const {
    const auto* group = View()->GetGameObject()->GetComponent<engine::CanvasGroup>();
    return group && group->blocksRaycasts;
  }
  float ScrollX() const { return View()->PictureScroll()->HorizontalNormalizedPosition(); }
  static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }
  int ShownPetals() const {
    int n = 0;
    for (const auto& petal : View()->PetalWidget()->_diffPetalItems) n += petal && petal->GetGameObject()->ActiveSelf();
    return n;
  }
  // Taps every difference of the board being played, each through the level manager.
  void FindAllOnBoard() {
    LevelRectPictureWidget* board = View()->Board();
    for (const auto& [id, diff] : board->MixDiffDict()) {
      if (diff && !diff->IsShow) Lm().ClickPictureDiff(*diff.Get());
      Seconds(0.1f);
    }
  }
  HardLevelGamePlay* Stage() const { return dynamic_cast<HardLevelGamePlay*>(Lm().GamePlay.get()); }
};

TEST_F(LevelViewStageTest, AThreePictureStageScrollsToEachBoardAndShowsItsBanner) {
  LevelView* view = StartStage(3);
  ASSERT_NE(view, nullptr);
  const auto boards = view->Boards();
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(view->Board(), boards[0]);
  EXPECT_FLOAT_EQ(ScrollX(), 0);
  // Side by side, each the viewport's width, and each with its own picture's differences.
  const float width = view->_rectPictureScroll->Size().x;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    EXPECT_EQ(boards[i]->HardIndex(), static_cast<int>(i));
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(boards[i]->GetGameObject())->anchoredPosition.x, width * (i + 0.5f));
    EXPECT_EQ(static_cast<int>(boards[i]->OriginDiffDict().size()), Lm().GetHardLevelTotalDiffNum(static_cast<int>(i)));
  }
  // The first banner plays once the enter animation ends: taps and zoom off for its clip's length.
  ASSERT_TRUE(FramesUntil([&] { return Shown(boards[0]->hardLevelStageAnimator); }));
  EXPECT_EQ(boards[0]->hardLevelStageText->text, "Stage 1");
  EXPECT_FALSE(Clickable());
  EXPECT_FALSE(view->IsTouchScaleMoveEnabled());
  EXPECT_FALSE(view->IsUpdateRegistered()) << "the clock starts when the banner has gone";
  const float clip = boards[0]->hardLevelStageAnimator->GetComponent<engine::Animator>()->FirstClipLength();
  Seconds(clip + 0.1f);
  EXPECT_FALSE(Shown(boards[0]->hardLevelStageAnimator));
  EXPECT_TRUE(Clickable());
  EXPECT_TRUE(view->IsTouchScaleMoveEnabled());
  EXPECT_TRUE(view->IsUpdateRegistered());

  for (int picture = 1; picture <= 2; ++picture) {
    SCOPED_TRACE(picture);
    FindAllOnBoard();
    // The last find's animation hands over to the play mode, which starts the move.
    ASSERT_TRUE(FramesUntil([&] { return Stage()->CurHardLevelIndex == picture; }, 240));
    EXPECT_FALSE(Clickable());
    const float from = ScrollX();
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(ScrollX(), from) << "the view waits before it scrolls";
    ASSERT_TRUE(FramesUntil([&] { return view->Board() == boards[picture]; }, 60));
    EXPECT_FALSE(view->IsTouchScaleMoveEnabled()) << "no zoom while the pictures move";
    ASSERT_TRUE(FramesUntil([&] { return Shown(boards[picture]->hardLevelStageAnimator); }, 60));
    EXPECT_FLOAT_EQ(ScrollX(), picture / 2.0f);
    EXPECT_EQ(boards[picture]->hardLevelStageText->text, "Stage " + std::to_string(picture + 1));
    EXPECT_EQ(ShownPetals(), Lm().DiffNum());
    EXPECT_EQ(Lm().FindDiffNum(), 0);
    EXPECT_FALSE(Clickable()) << "taps stay off until the new banner ends";
    Seconds(clip + 0.1f);
    EXPECT_TRUE(Clickable());
    EXPECT_TRUE(view->IsTouchScaleMoveEnabled());
  }
  FindAllOnBoard();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }, 300));
  EXPECT_EQ(Count("picture_start"), 3);
  EXPECT_EQ(Count("picture_end"), 3);
  EXPECT_EQ(Count("level_end"), 1);
}

TEST_F(LevelViewStageTest, BoardsAreReusedByLaterLevelsAndExtraOnesStayHidden) {
  ASSERT_NE(StartStage(3, LevelType::SuperHard), nullptr);
  const auto three = View()->Boards();
  ASSERT_TRUE(FramesUntil([&] { return Shown(three[0]->superHardLevelStageAnimator); }));
  EXPECT_FALSE(Shown(three[0]->hardLevelStageAnimator));

  // A shorter stage reuses the first boards; the third stays hidden.
  ASSERT_NE(StartStage(2, LevelType::Hard, 2), nullptr);
  const auto two = View()->Boards();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], three[0]);
  EXPECT_EQ(two[1], three[1]);
  EXPECT_FALSE(three[2]->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(ScrollX(), 0);

  // A single-picture level shows only the layout's own board, at the scroll's start.
  ASSERT_NE(StartMainLevel(7), nullptr);
  ASSERT_EQ(View()->Boards().size(), 1u);
  EXPECT_EQ(View()->Board(), View()->_rectPictureWidget.Get());
  for (LevelRectPictureWidget* board : {three[1], three[2]}) EXPECT_FALSE(board->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(ScrollX(), 0);
  EXPECT_EQ(View()->Board()->HardIndex(), 0);
}

TEST_F(LevelViewStageTest, ABannerWithoutAClipShowsForItsDefaultLength) {
  LevelView* view = StartStage(2);
  ASSERT_NE(view, nullptr);
  LevelRectPictureWidget* board = view->Board();
  // The enter animation is still running: take the banner's clip away before it starts.
  engine::Destroy(board->hardLevelStageAnimator->GetComponent<engine::Animator>());
  ASSERT_TRUE(FramesUntil([&] { return Shown(board->hardLevelStageAnimator); }));
  Seconds(LevelView::kStageBannerSeconds - 0.2f);
  EXPECT_TRUE(Shown(board->hardLevelStageAnimator));
  Seconds(0.3f);
  EXPECT_FALSE(Shown(board->hardLevelStageAnimator));
}

}  // namespace
}  // namespace game
