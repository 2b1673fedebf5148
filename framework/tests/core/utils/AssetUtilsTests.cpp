// [AssetUtils] scene objects, sprites and fonts through the registered loader; none, or one that
// fails, gives an empty asset with a warning.
#include "framework/core/utils/AssetUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

struct Named {
  std::string name;
};

class NamingLoader : public IAssetUtilsLoader {
 public:
  engine::Task<engine::AssetObject> Load(AssetUtilsKind kind, std::string path) override {
    // Throws before the kind is noted, so a failed load adds nothing to the list.
    if (path == "missing") throw std::runtime_error("no such asset");
    asked.push_back(static_cast<int>(kind));
    co_return engine::AssetObject(std::make_shared<Named>(Named{path}));
  }
  std::vector<int> asked;
};

class AssetUtilsTest : public FrameworkTest {
 protected:
  engine::AssetObject Loaded(engine::Task<engine::AssetObject> task) {
    // Gives the task at most ten frames; one that is still pending then fails the test and yields
    // an empty asset instead of having its result read.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    return task.IsCompleted() ? task.Result() : engine::AssetObject{};
  }
  engine::LogCapture log;
};

TEST_F(AssetUtilsTest, EachKindGoesToTheLoaderAndAFailureOrNoLoaderGivesAnEmptyAsset) {
  // Has to come before SetLoader, as it covers the case with no loader.
  EXPECT_FALSE(Loaded(AssetUtils::LoadSprite("icons/coin")));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No asset loader registered: Sprite icons/coin not loaded"));

  auto loader = std::make_shared<NamingLoader>();
  AssetUtils::SetLoader(loader);
  const auto object = Loaded(AssetUtils::LoadGameObject("Views/Toast"));
  const auto sprite = Loaded(AssetUtils::LoadSprite("icons/coin"));
  const auto font = Loaded(AssetUtils::LoadFont("fonts/main"));
  ASSERT_TRUE(object.Is<Named>() && sprite.Is<Named>() && font.Is<Named>());
  EXPECT_EQ(object.As<Named>()->name, "Views/Toast");
  EXPECT_EQ(font.As<Named>()->name, "fonts/main");
  // Game object, sprite and font arrive as 0, 1 and 2; the first sprite request never reached this
  // loader.
  EXPECT_EQ(loader->asked, (std::vector<int>{0, 1, 2}));

  EXPECT_FALSE(Loaded(AssetUtils::LoadFont("missing")));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to load Font missing: no such asset"));
}

}  // namespace
}  // namespace mavo::sdk::framework
