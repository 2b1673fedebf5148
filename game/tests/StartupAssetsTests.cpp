/*
 * Takes the layouts labelled as views, plus the splash, from the default catalogue, then loads,
 * builds and destroys each in turn while watching the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutLoader.h"
#include "game/foundation/GameViewRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class StartupAssetsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    GameViewRegistry::RegisterGameViews();  // the screen classes are component types of their layouts
  }
};

// Every screen file parses, and builds with every sprite it names resolved.
TEST_F(StartupAssetsTest, EveryScreenLayoutLoadsAndBuilds) {
  int layouts = 0;
  for (const auto& entry : engine::AssetCatalogue::Default().Entries()) {
    // The splash is matched by key, so it is covered whether or not it carries the label.
    if (entry.type != "layout" || (!entry.HasLabel("views") && entry.key != "Views/SplashView")) continue;
    ++layouts;
    std::string error;
    auto layout = engine::LayoutLoader::Load(entry.key, &error);
    ASSERT_NE(layout, nullptr) << entry.key << ": " << error;
    // A fresh capture per layout ties a message to the entry that caused it; it starts after
    // loading, so it hears just the build.
    engine::LogCapture log;
    engine::GameObject* built = engine::LayoutLoader::Instantiate(*layout);
    ASSERT_NE(built, nullptr) << entry.key;
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << entry.key << " logged an error";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "")) << entry.key << " logged a warning";
    engine::Destroy(built);
  }
  // Without this floor, a filter that matched nothing would pass.
  EXPECT_GE(layouts, 41);
}

}  // namespace
}  // namespace game
