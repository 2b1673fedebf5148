// The debug watermark: the system property that switches it on, and the overlay's tiles.
#include "devtools/watermark/MavoBundleChecker.h"

#include <gtest/gtest.h>

#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/SystemProperties.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/tests/FoundationFixture.h"

namespace mavo {
namespace {

class WatermarkTest : public game::testing::FoundationTest {
 protected:
  // Searches the scenes instead of asking MavoWatermarks::Instance(), so a second overlay left
  // behind by Show would be counted too.
  std::vector<engine::GameObject*> Overlays() {
    std::vector<engine::GameObject*> found;
    for (MavoWatermarks* w : engine.Scenes().FindObjectsOfType<MavoWatermarks>()) found.push_back(w->GetGameObject());
    return found;
  }
  // The tiles are built in MavoWatermarks::Start and not in Show, so a test steps frames between
  // switching the overlay and looking at it.
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
};

TEST_F(WatermarkTest, OnlyOneOrTrueInTheDevicesPropertyMarksTheBuild) {
  // CheckAndroidProp falls back to this same identifier when defaultBundleId is empty.
  const std::string key = "debug." + engine::DeviceInfo::Instance().AppIdentifier();
  struct Case {
    std::optional<std::string> value;
    bool marked;
  };
  for (const Case& c : {Case{"1", true}, Case{"true", true}, Case{"TRUE", false}, Case{"0", false}, Case{"yes", false},
                        Case{"", false}, Case{std::nullopt, false}}) {
    // Takes away the overlay of the case before; otherwise "TRUE", which follows "true", would
    // still find one.
    MavoWatermarks::Hide();
    Frames();
    // Drops the previous case's property, so the case without a value really runs with none set.
    engine::SystemProperties::Clear();
    if (c.value) ASSERT_TRUE(engine::DeviceSettings::Apply("sysprop." + key, *c.value));
    MavoBundleChecker::CheckAndroidProp();
    Frames();
    EXPECT_EQ(Overlays().size(), c.marked ? 1u : 0u) << c.value.value_or("(missing)");
  }
}

TEST_F(WatermarkTest, SevenTiltedTilesShowTheIdOrTheNoticeAndSurviveAScene) {
  for (const std::string id : {"", "app.test.build"}) {
    MavoBundleChecker::defaultBundleId = id;
    MavoBundleChecker::ShowWatermarks();
    MavoBundleChecker::ShowWatermarks();  // replaces, never adds
    Frames();
    ASSERT_EQ(Overlays().size(), 1u);
    engine::GameObject* overlay = Overlays()[0];
    EXPECT_EQ(overlay->Name(), MavoWatermarks::InstanceName);
    engine::GameObject* grid = overlay->Find("root/grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->ChildCount(), MavoWatermarks::kTiles);
    for (int i = 0; i < MavoWatermarks::kTiles; ++i) {
      engine::GameObject* tile = grid->GetChild(i);
      // Names count from 1 and children from 0: child 0 is "info_1", child 6 is "info_7".
      EXPECT_EQ(tile->Name(), "info_" + std::to_string(i + 1));
      EXPECT_FLOAT_EQ(engine::RectTransform::Of(tile)->localEulerZ, AppInfoTile::kAngle);
      AppInfoTile* info = tile->GetComponent<AppInfoTile>();
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->InfoText(), id.empty() ? std::string(MavoWatermarks::DefaultInfo()) : id);
      // Start binds an empty title, which Bind skips, so this holds only if the template's own
      // title is empty.
      EXPECT_EQ(info->TitleText(), "");
    }
  }
  engine.Scenes().RegisterScene("Other", [](engine::Scene&) {});
  // The overlay is marked DontDestroyOnLoad, so changing the scene must leave it in place.
  ASSERT_TRUE(engine.Scenes().LoadScene("Other"));
  Frames();
  EXPECT_EQ(Overlays().size(), 1u);
  MavoBundleChecker::HideWatermarks();
  Frames();
  EXPECT_TRUE(Overlays().empty());
  MavoBundleChecker::HideWatermarks();  // none: nothing
  EXPECT_EQ(MavoWatermarks::Instance(), nullptr);
}

}  // namespace
}  // namespace mavo
