#include <gtest/gtest.h>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/startup/SplashScene.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class SplashSceneTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    // The game scene under its packaged key, reduced to one marker object.
    engine.Scenes().RegisterScene("Game", [](engine::Scene&) { engine::GameObject::Create("GameSceneMarker"); });
    engine.Scenes().RegisterScene("First", [](engine::Scene&) {
      engine::GameObject::Create("Loader")->AddComponent<SplashScene>();
    });
  }
  void TearDown() override {
    engine::AssetCatalogue::Default().ClearInjectedFailures();
    FoundationTest::TearDown();
  }
  engine::LogCapture log;
};

TEST_F(SplashSceneTest, FailedLoadsOfTheGameSceneAreRetriedAtOnceUntilOneSucceeds) {
  engine::AssetCatalogue::Default().FailNextLoads(3, "disk busy");
  ASSERT_TRUE(engine.Scenes().LoadScene("First"));
  int frames = 0;
  // The cap of 20 frames ends the loop if the marker never appears.
  while (!engine::FindObject("GameSceneMarker") && frames < 20) {
    engine.DrainWorkers();
    engine.Step(1.0f / 60);
    ++frames;
  }
  ASSERT_NE(engine::FindObject("GameSceneMarker"), nullptr);
  // Three injected failures give three log lines; the fourth attempt succeeds.
  EXPECT_EQ(log.Count("loading Assets/Scenes/Game.scene failed"), 3);
  EXPECT_EQ(engine::FindObject("Loader"), nullptr) << "the first scene was replaced";
  EXPECT_LE(frames, 8) << "each attempt starts in the frame the previous one failed";
}

}  // namespace
}  // namespace game
