// A hard stage played from the home screen: the hard start button, the pictures downloaded from
// the sample content, then one input script per picture whose taps come from that picture's own
// difference positions; the boards move on until the stage is won once.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/LevelData.h"
#include "game/play/HardLevelGamePlay.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/views/RateView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

class StageRoadTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"level_interstitial", "100"} /* no ad before the win screen */, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"},
        {"events_open", "30"},
        // Hard stages of three pictures (five, six and nine differences).
        {"hard_level_select", R"({"stage":3,"select_groups":[{"param":["5#0#0.5","6#0#0.7","9#0#0.9"]}],)"
                              R"("stage_super":3,"select_groups_super":[{"param":["5#0#0.5","6#0#0.7","9#0#0.9"]}]})"}});
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
  }
  static game::LevelView* View() { return game::LevelManager::Instance().View.Get(); }
  static bool Clickable() {
    const auto* group = View()->GetGameObject()->GetComponent<CanvasGroup>();
    return group && group->blocksRaycasts;
  }
};

TEST_F(StageRoadTest, AThreePictureHardStageIsPlayedToItsWinFromTheHomeScreen) {
  StartReturning(35);  // a hard level by the default rules
  game::MainView* home = Views()->GetView<game::MainView>();
  ASSERT_TRUE(home->_btnHardPlayLevel->GetGameObject()->ActiveInHierarchy());
  EXPECT_FALSE(home->_btnStartLevel->GetGameObject()->ActiveInHierarchy());
  const Rect button = RectTransform::Of(home->_btnHardPlayLevel->GetGameObject())->WorldRect();
  InputInjector::Tap(button.Center());

  // The pictures download behind the loading screen, then the stage opens on its first board.
  ASSERT_GE(Until([&] { return View() && Views()->IsViewShow<game::LevelView>(); }), 0);
  auto* stage = dynamic_cast<game::HardLevelGamePlay*>(game::LevelManager::Instance().GamePlay.get());
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(stage->HardLevelLength(), 3);
  ASSERT_EQ(View()->Boards().size(), 3u);

  for (int picture = 0; picture < 3; ++picture) {
    SCOPED_TRACE(picture);
    game::LevelRectPictureWidget* board = View()->Boards()[static_cast<std::size_t>(picture)];
    // Its banner shows the picture's number; taps come back when it has gone.
    ASSERT_GE(Until([&] { return View()->Board() == board && board->hardLevelStageAnimator->ActiveInHierarchy(); }, 240), 0);
    EXPECT_EQ(board->hardLevelStageText->text, "Stage " + std::to_string(picture + 1));
    EXPECT_FLOAT_EQ(View()->PictureScroll()->HorizontalNormalizedPosition(), picture / 2.0f);
    if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
      Until([] { return false; }, 12);  // the banner has popped in
      scene->DrawFrame();
      renderer->SaveScreenshot(std::string(folder) + "/stage-banner-" + std::to_string(picture + 1) + ".png");
    }
    ASSERT_GE(Until([&] { return Clickable() && !board->OriginDiffDict().empty(); }, 240), 0);

    const std::optional<game::LevelData> data = game::LevelManager::Instance().GetLevelData();
    ASSERT_TRUE(data.has_value());
    InputScriptParse parsed = InputScript::Parse(DiffTapScript(*data, 10));
    ASSERT_TRUE(parsed.script.has_value());
    auto player = InputScriptPlayer::Play(std::move(*parsed.script));
    ASSERT_GE(Until([&] { return player->IsDone(); }, 60 + 30 * data->GetDiffCount()), 0);
    EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Finished) << player->Error();
    EXPECT_EQ(game::LevelManager::Instance().FindDiffNum(), data->GetDiffCount());
    EXPECT_EQ(game::UserInfoManager::Instance().Level(), 35) << "the level goes up once, after the last picture";
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 300), 0);
  EXPECT_EQ(game::UserInfoManager::Instance().Level(), 36);
}

// The win screen of the level before a stage offers the stage, and its button starts it.
TEST_F(StageRoadTest, TheWinScreensHardButtonStartsTheNextStage) {
  StartReturning(34);
  InputInjector::Tap({540, 630});  // the home screen's play button
  ASSERT_GE(Until([&] { return View() && Views()->IsViewShow<game::LevelView>() && !View()->Board()->MixDiffDict().empty(); }), 0);
  Until([] { return false; }, 30);  // the enter animation
  const std::optional<game::LevelData> data = game::LevelManager::Instance().GetLevelData();
  ASSERT_TRUE(data.has_value());
  InputScriptParse parsed = InputScript::Parse(DiffTapScript(*data));
  ASSERT_TRUE(parsed.script.has_value());
  auto player = InputScriptPlayer::Play(std::move(*parsed.script));
  ASSERT_GE(Until([&] { return player->IsDone(); }, 60 + 30 * data->GetDiffCount()), 0);
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 300), 0);

  game::SuccessView* win = Views()->GetView<game::SuccessView>();
  // A player this far on is asked to rate the game first.
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::RateView>(); }, 600), 0);
  Views()->GetView<game::RateView>()->OnClickClose();
  ASSERT_GE(Until([&] { return win->btnHardLevel->IsInteractable(); }, 600), 0);
  ASSERT_TRUE(win->btnHardLevel->GetGameObject()->ActiveInHierarchy());
  win->btnHardLevel->onClick.Invoke();
  ASSERT_GE(Until([&] {
    return Views()->IsViewShow<game::LevelView>() && !Views()->IsViewShow<game::SuccessView>() &&
           dynamic_cast<game::HardLevelGamePlay*>(game::LevelManager::Instance().GamePlay.get());
  }), 0);
  EXPECT_EQ(game::LevelManager::Instance().GetLevelType(), game::LevelType::Hard);
  EXPECT_EQ(View()->Boards().size(), 3u);
}

}  // namespace
