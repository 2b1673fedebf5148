// The settings road of the real game, driven by taps: the home screen's settings entry opens the
// settings screen, and its sound switch changes the stored setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/SettingView.h"
#include "game/startup/GameScene.h"
#include "uikit/Settings/UISettingsToggle.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

class HomeSettingsTest : public game::testing::GameRunTest {
 protected:
  // A real tap on the middle of a widget, as the player's finger would land.
  void TapOn(RectTransform* rect) {
    auto corners = rect->GetWorldCorners();
    InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }

};

TEST_F(HomeSettingsTest, TheSettingsEntryOpensTheSettingsAndTheSoundSwitchIsStored) {
  StartReturning();

  game::MainView* home = Views()->GetView<game::MainView>();
  ASSERT_TRUE(home->_btnSetting);
  TapOn(RectTransform::Of(home->_btnSetting->GetGameObject()));
  // The page is built once the game's kit registries have loaded their assets.
  ASSERT_GE(Until([&] {
              return Views()->IsViewShow<game::SettingView>() && Views()->GetView<game::SettingView>()->_soundToggle;
            }, 60), 0);
  engine.Step(1.0f / 60);

  game::SettingView* settings = Views()->GetView<game::SettingView>();
  ASSERT_TRUE(settings->_soundToggle && settings->_soundToggle->_btnItem);
  EXPECT_TRUE(settings->_soundToggle->Value());
  EXPECT_EQ(Preferences::Instance().GetInt(game::SoundMgr::KEY_SOUND_MUTE, 0), 0);
  TapOn(RectTransform::Of(settings->_soundToggle->_btnItem->GetGameObject()));
  Until([] { return false; }, 3);
  EXPECT_FALSE(settings->_soundToggle->Value());
  EXPECT_EQ(Preferences::Instance().GetInt(game::SoundMgr::KEY_SOUND_MUTE, 0), 1);
  ASSERT_NE(game::SoundMgr::Instance(), nullptr);
  EXPECT_TRUE(game::SoundMgr::Instance()->IsSoundMute());

  TapOn(RectTransform::Of(settings->_soundToggle->_btnItem->GetGameObject()));
  Until([] { return false; }, 3);
  EXPECT_EQ(Preferences::Instance().GetInt(game::SoundMgr::KEY_SOUND_MUTE, 0), 0);
}

}  // namespace
