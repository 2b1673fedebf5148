// The zoomed board from the player's side: the checked-in script zooms the first start's level to
// 1.7, pans about it and taps every difference where it shows; all are found and the level is won.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/tests/GameRunFixture.h"

namespace app {
namespace {

using ZoomedBoardTest = game::testing::GameRunTest;

TEST_F(ZoomedBoardTest, TheZoomPanAndFindScriptFindsEveryDifferenceAtScaleOnePointSeven) {
  auto parsed = engine::InputScript::Load(SPOTDIFF_APP_TEST_SCRIPTS "/zoom-pan-find.txt");
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  StartGame();
  auto player = engine::InputScriptPlayer::Play(std::move(*parsed.script));
  ASSERT_NE(player, nullptr);
  float largest = 1;
  int pans = 0;
  engine::Vector2 last{};
  game::LevelManager& manager = game::LevelManager::Instance();
  auto won = [&] { return Views() && Views()->IsViewShow<game::SuccessView>(); };
  Until(
      [&] {
        if (game::LevelView* view = Views() ? Views()->GetView<game::LevelView>() : nullptr)
          if (game::LevelTouchScale* zoom = view->TouchScale(); zoom && zoom->OriginScale()) {
            largest = std::max(largest, zoom->Scale());
            const engine::Vector2 at = zoom->OriginScale()->Rect()->anchoredPosition;
            pans += at.x != last.x || at.y != last.y;
            last = at;
          }
        return player->IsDone() && won();
      },
      2400);
  EXPECT_EQ(player->GetState(), engine::InputScriptPlayer::State::Finished) << player->Error();
  EXPECT_NEAR(largest, 1.7f, 1e-3);
  EXPECT_GT(pans, 4) << "the pictures were moved about";
  EXPECT_EQ(manager.DiffNum(), 15);
  EXPECT_EQ(manager.FindDiffNum(), manager.DiffNum());
  EXPECT_TRUE(won());
}

}  // namespace
}  // namespace app
