// [Screens] on a phone with a notch and a gesture bar, the screens with a top bar keep it, its back
// button and their content inside the safe area, while their background fills the whole screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/startup/GameViewRegistry.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class ScreenSafeAreaTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::DeviceInfo::Instance().SetScreenSize(1080, 2400);
    engine::DeviceInfo::Instance().SetSafeArea({0, 63, 1080, 2274});
    GameViewRegistry::RegisterGameViews();
  }
  void TearDown() override {
    engine::DeviceInfo::Instance().Reset();
    FoundationTest::TearDown();
  }
};

TEST_F(ScreenSafeAreaTest, EveryTopBarSitsBelowTheNotch) {
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  canvas->AddComponent<engine::Canvas>();
  int bars = 0;
  for (const auto& entry : engine::AssetCatalogue::Default().Entries()) {
    if (entry.type != "layout" || !entry.HasLabel("views")) continue;
    engine::GameObject* screen = engine::LayoutLoader::Instantiate(entry.key, canvas);
    ASSERT_NE(screen, nullptr) << entry.key;
    engine.Step(1.0f / 60);
    engine::GameObject* bar = screen->Find("SafeArea/TopBar");
    EXPECT_EQ(screen->Find("TopBar"), nullptr) << entry.key << ": a top bar outside the safe-area panel";
    if (bar) {
      ++bars;
      const engine::Rect world = engine::RectTransform::Of(bar)->WorldRect();
      EXPECT_LE(world.Max().y, 63.0f + 2274.0f + 0.5f) << entry.key << ": the top bar is under the notch";
      const engine::Rect page = engine::RectTransform::Of(screen->Find("SafeArea"))->WorldRect();
      EXPECT_GE(page.Min().y, 63.0f - 0.5f) << entry.key << ": the content reaches under the gesture bar";
      // The background still fills the whole screen, notch and gesture bar included.
      engine::GameObject* bg = screen->Find("Bg");
      ASSERT_NE(bg, nullptr) << entry.key;
      const engine::Rect back = engine::RectTransform::Of(bg)->WorldRect();
      EXPECT_NEAR(back.Min().y, 0.0f, 0.5f) << entry.key << ": the background stops above the gesture bar";
      EXPECT_NEAR(back.Max().y, 2400.0f, 0.5f) << entry.key << ": the sky shows behind the notch";
      EXPECT_NEAR(back.width, 1080.0f, 0.5f) << entry.key;
    }
    engine::Destroy(screen);
  }
  EXPECT_GT(bars, 0);
}

}  // namespace
}  // namespace game
