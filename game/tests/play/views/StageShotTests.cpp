// [StageShot] a hard stage's banner and its move to the next picture, drawn offscreen at two
// screen shapes in a left-to-right, a right-to-left and a CJK language. The banner's text fits
// its box; SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/tests/play/views/ScreenShotFixture.h"

namespace game {
namespace {

class StageShotTest : public testing::ScreenShotTest {};

TEST_P(StageShotTest, BannerThenTheMoveToTheNextPicture) {
  UserInfoManager::Instance().Data().SetPlayerLevel(35, false);
  auto stage = PackagedStage(3, LevelType::Hard);
  ASSERT_NE(stage, nullptr);
  LevelManager::Instance().LoadLevel(stage, LevelType::Hard, nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  LevelView* view = views->GetView<LevelView>();
  LevelRectPictureWidget* first = view->Boards().at(0);
  ASSERT_TRUE(FramesUntil([&] { return first->hardLevelStageAnimator->ActiveInHierarchy(); }));
  Seconds(0.4f);  // popped in
  engine::Text* text = first->hardLevelStageText.Get();
  EXPECT_FALSE(text->text.empty());
  EXPECT_LE(text->PreferredWidth(), engine::RectTransform::Of(text->GetGameObject())->Size().x);
  Shot("stage-banner");

  // The first picture solved: half way through the scroll both boards show side by side.
  ASSERT_TRUE(FramesUntil([&] { return !first->hardLevelStageAnimator->ActiveInHierarchy(); }, 240));
  for (const auto& [id, diff] : first->MixDiffDict()) LevelManager::Instance().ClickPictureDiff(*diff.Get());
  ASSERT_TRUE(FramesUntil([&] { return view->Board() == view->Boards().at(1); }, 240));
  Seconds(0.25f);
  const float x = view->PictureScroll()->HorizontalNormalizedPosition();
  EXPECT_GT(x, 0.1f);
  EXPECT_LT(x, 0.5f);
  Shot("stage-move");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, StageShotTest, testing::ShapesAndLanguages(),
                         testing::ScreenShotTest::ParamName);

}  // namespace
}  // namespace game
