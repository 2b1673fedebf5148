// [WinScreensShot] the win screen, the chest screen with its coins in flight and the glory list,
// drawn offscreen at two screen shapes in a left-to-right, a right-to-left and a CJK language.
// SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/views/GloryView.h"
#include "game/tests/play/views/ScreenShotFixture.h"

namespace game {
namespace {

class WinScreensShotTest : public testing::ScreenShotTest {
 protected:
  std::map<std::string, std::string> RemoteValues() const override {
    return {{"function_remote_config", R"({"isOpenAtlasSystem":true,"isOpenEvent":true,"isOpenTask":true})"}};
  }
};

TEST_P(WinScreensShotTest, WinScreenChestInFlightAndGloryList) {
  UserInfoManager::Instance().Data().SetPlayerChestBonusFinishLevel(2, false);
  UserInfoManager::Instance().LocalUserData().SetHasFinishRate(true);  // no rating dialog over the screen
  views->ShowView<SuccessView>(SuccessViewArgs{});
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }));
  Seconds(1.5f);
  Shot("win");

  views->ShowView<ChestView>(ChestViewArgs{{1, 5, 3, {5, 4, 3, 2}}});
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<ChestView>(); }));
  Seconds(1.0f);
  Shot("chest-open");
  ChestView* chest = views->GetView<ChestView>();
  chest->_btnClaim->onClick.Invoke();
  Seconds(1.2f);
  Shot("chest-flight");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<ChestView>(); }, 300));

  views->ShowView<GloryView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<GloryView>(); }));
  Seconds(0.6f);
  Shot("glory");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, WinScreensShotTest, testing::ShapesAndLanguages(),
                         testing::ScreenShotTest::ParamName);

}  // namespace
}  // namespace game
