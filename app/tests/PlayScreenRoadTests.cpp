// A level played from the home screen by an input script whose taps come from the
// picture's own difference positions: every find lands, and the win screen follows the wave. In a
// debug run the developer's win button, tapped where it shows over the pictures, wins at once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/UserInfoManager.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

class PlayScreenRoadTest : public game::testing::GameRunTest {
 protected:
  // A returning player on the first main level, on the home screen.
  void StartAtHome() {
    const std::map<std::string, std::string> remote = {
        {"level_interstitial", "10"}, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"}};
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(remote);
    // Level 2: the first level past the tutorial's guided one, on a packaged picture.
    StartReturning(2);
  }
};

TEST_F(PlayScreenRoadTest, AScriptTappingEveryDifferenceOfALevelReachesTheWinScreen) {
  StartAtHome();
  InputInjector::Tap({540, 630});  // the home screen's play button
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() &&
                               FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture2/Mix/Diffs/Diff1"); }, 120), 0);
  game::LevelManager& manager = game::LevelManager::Instance();
  const std::optional<game::LevelData> data = manager.GetLevelData();
  ASSERT_TRUE(data.has_value());
  ASSERT_GT(data->GetDiffCount(), 0);

  InputScriptParse parsed = InputScript::Parse(DiffTapScript(*data));
  ASSERT_TRUE(parsed.script.has_value());
  auto player = InputScriptPlayer::Play(std::move(*parsed.script));
  ASSERT_GE(Until([&] { return player->IsDone(); }, 60 + 30 * data->GetDiffCount()), 0);
  EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Finished) << player->Error();
  EXPECT_EQ(manager.FindDiffNum(), data->GetDiffCount());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 240), 0);
  EXPECT_FALSE(Views()->IsViewShow<game::LevelView>());
  EXPECT_EQ(game::UserInfoManager::Instance().Level(), 3);
}

TEST_F(PlayScreenRoadTest, InADebugRunTheDeveloperWinButtonTakesATapAndWins) {
  mavo::sdk::framework::LegacySDKProxy::SetIsDebug(true);
  StartAtHome();
  InputInjector::Tap({540, 630});
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>(); }, 120), 0);
  Until([] { return false; }, 90);  // the level plays
  game::LevelView* view = Views()->GetView<game::LevelView>();
  ASSERT_TRUE(view->_debugBtn->GetGameObject()->ActiveInHierarchy());
  const Rect win = RectTransform::Of(view->_debugBtn->GetGameObject())->WorldRect();
  InputInjector::Tap({win.x + win.width / 2, win.y + win.height / 2});
  const int shown = Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 240);
  mavo::sdk::framework::LegacySDKProxy::SetIsDebug(false);
  ASSERT_GE(shown, 0) << "the tap went to what lies over the button";
  EXPECT_EQ(game::UserInfoManager::Instance().Level(), 3);
}

}  // namespace
