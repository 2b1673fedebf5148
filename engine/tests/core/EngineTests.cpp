#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

std::vector<std::string>* gTrace = nullptr;

class Tracer : public Behaviour<Tracer> {
 public:
  void Update() override { gTrace->push_back("update"); }
  void LateUpdate() override { gTrace->push_back("late"); }
};

}  // namespace

TEST(FrameLoop, ThreeHalfSecondFramesAdvanceGameTimeByOneAndAHalf) {
  Engine engine;
  engine.RunFrames(3, 0.5f);
  EXPECT_DOUBLE_EQ(engine.Time().time, 1.5);
  EXPECT_EQ(engine.Time().frameCount, 3);
  EXPECT_FLOAT_EQ(engine.Time().deltaTime, 0.5f);
}

TEST(FrameLoop, TimeScaleScalesGameTimeButNotUnscaledTime) {
  Engine engine;
  engine.SetTimeScale(0.5f);
  engine.RunFrames(4, 0.25f);
  EXPECT_DOUBLE_EQ(engine.Time().time, 0.5);
  EXPECT_DOUBLE_EQ(engine.Time().unscaledTime, 1.0);
  EXPECT_FLOAT_EQ(engine.Time().unscaledDeltaTime, 0.25f);
  engine.SetTimeScale(0);
  engine.Step(1);
  EXPECT_DOUBLE_EQ(engine.Time().time, 0.5);
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
  Engine engine;
  std::vector<std::string> trace;
  gTrace = &trace;
  GameObject::Create("tracer")->AddComponent<Tracer>();
  engine.AddFrameHook(FramePhase::Input, [&] { trace.push_back("input"); });
  engine.AddFrameHook(FramePhase::Update, [&] { trace.push_back("update-hook"); });
  engine.AddFrameHook(FramePhase::Tweens, [&] { trace.push_back("tweens"); });
  engine.AddFrameHook(FramePhase::Draw, [&] { trace.push_back("draw"); });
  engine.GetTimers().After(0, [&] { trace.push_back("timer"); });
  auto waiterBody = [&]() -> Task<void> {
    co_await NextFrame();
    trace.push_back("wait");
  };
  auto waiter = waiterBody();
  engine.PostToMain([&] { trace.push_back("queue"); });
  engine.Step(0.1f);
  std::vector<std::string> expected{"input", "update", "update-hook", "wait",  "timer",
                                    "tweens", "late",  "queue",       "draw"};
  EXPECT_EQ(trace, expected);
  gTrace = nullptr;
}

TEST(FrameLoop, OnlyOneEngineAtATime) {
  Engine engine;
  EXPECT_THROW(Engine second, std::logic_error);
  EXPECT_EQ(&Engine::Current(), &engine);
}
