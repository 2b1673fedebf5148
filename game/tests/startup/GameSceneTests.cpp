// [GameScene] the game scene holds the services every later step relies on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/HandleOneTouchInputModule.h"
#include "game/startup/GameScene.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class GameSceneTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    GameScene::Register();
    // A failed load ends the test here, since every test below needs the scene's objects.
    ASSERT_TRUE(engine.Scenes().LoadScene(GameScene::kGameScene));
  }
  void Frame(float dt = 1.0f / 60) {
    engine.DrainWorkers();
    engine.Step(dt);
  }
  // As a member it is already capturing when SetUp loads the scene, so messages logged during
  // loading are counted too.
  engine::LogCapture log;
};

TEST_F(GameSceneTest, TheMainThreadToolsServeTheQueueOneActionPerFrameFromTheFirstFrame) {
  Frame();
  CoroutineTools* tools = CoroutineTools::Instance();
  ASSERT_NE(tools, nullptr);
  std::vector<int> ran;
  // Each action copies its own n but shares `ran`, so the list records the order in which the
  // queue was served.
  for (int n : {1, 2, 3}) tools->StartActionWithMainThread([&ran, n] { ran.push_back(n); });
  Frame();
  EXPECT_EQ(ran, std::vector<int>{1});
  Frame();
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(log.Count("CoroutineTools:脚本没有被挂载，或被提前调用了"), 0) << "asked for before the scene made it";
  EXPECT_EQ(log.Count("CoroutineTools:脚本被挂载了多次"), 0);
}

TEST_F(GameSceneTest, TheMinuteTickFiresOnceSixtySecondsOfFramesHavePassed) {
  int ticks = 0;
  GameLoopCoroutine::OnBackUpdateEvent.Subscribe(Delegate<>([&ticks] { ++ticks; }));
  for (int i = 0; i < 60; ++i) Frame(1.0f);
  // 60 frames of 1 s make exactly 60 s, which is not enough; the 61st frame goes past it and fires
  // the tick.
  EXPECT_EQ(ticks, 0) << "not at exactly 60 s";
  Frame(1.0f);
  EXPECT_EQ(ticks, 1);
  // 59 more seconds are less than another full minute, so the count must stay at 1.
  for (int i = 0; i < 59; ++i) Frame(1.0f);
  EXPECT_EQ(ticks, 1);
}

TEST_F(GameSceneTest, TheCurrentEventSystemLetsOneFingerActAtATime) {
  Frame();
  engine::EventSystem* events = engine::EventSystem::Current();
  ASSERT_NE(events, nullptr);
  // The one-finger module must sit on the same object as the current event system.
  EXPECT_NE(events->GetGameObject()->GetComponent<HandleOneTouchInputModule>(), nullptr);
}

}  // namespace
}  // namespace game
