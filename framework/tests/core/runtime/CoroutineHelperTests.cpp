// [CoroutineHelper] the process-wide routine host and its delayed calls.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "framework/core/runtime/CoroutineHelper.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Counts once in each frame it is resumed and has no end of its own, so it runs until stopped. It
// writes through the pointer, so the counter has to outlive the routine.
engine::Routine CountFrames(int* count) {
  for (;;) {
    ++*count;
    co_yield nullptr;
  }
}

FRAMEWORK_TEST(CoroutineHelper, OneKeptObjectRunsDelayedCallsAndRoutines) {
  CoroutineHelper* helper = CoroutineHelper::Instance();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->GetGameObject()->Name(), "CoroutineHelper");
  EXPECT_EQ(CoroutineHelper::Instance(), helper);

  int seconds = 0, frame = 0, counted = 0;
  // Two steps of 0.25 s reach the delay exactly: nothing after the first, one call after the
  // second. The plain YieldInstruction below is over after a single frame.
  helper->StartDelayed(0.5f, [&] { ++seconds; });
  helper->StartDelayed(engine::YieldInstruction{}, [&] { ++frame; });
  helper->StartDelayed(engine::WaitForSeconds(0.1), nullptr);  // no callback: just runs out
  auto counting = helper->Begin(CountFrames(&counted));
  engine.Step(0.25f);
  EXPECT_EQ(frame, 1);
  EXPECT_EQ(seconds, 0);
  engine.Step(0.25f);
  EXPECT_EQ(seconds, 1);
  helper->Stop(counting);
  // Read after Stop, so any later growth would mean that the routine still runs.
  const int stoppedAt = counted;
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(counted, stoppedAt);

  // Game time: a stopped time scale holds the delayed call back.
  engine.SetTimeScale(0);
  helper->StartDelayed(0.1f, [&] { ++seconds; });
  // Five frames at scale 0 add no game time. The two frames after the scale is back add 0.2 s,
  // enough for the 0.1 s delay.
  engine.RunFrames(5, 0.1f);
  EXPECT_EQ(seconds, 1);
  engine.SetTimeScale(1);
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(seconds, 2);
}

}  // namespace
}  // namespace mavo::sdk::framework
