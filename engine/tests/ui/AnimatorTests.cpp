/*
 * Runs an animator through one-shot and looping states on stepped frames. The first state added
 * serves as the default, which starts by itself and again whenever the component is switched on.
 * The test is one long story: later checks rely on the state, time and finish count left by
 * earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Animator.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetAnimator = WidgetTest;

TEST_F(WidgetAnimator, PlaysStatesOnTheFrameClock) {
  auto* object = GameObject::Create("badge", canvas);
  auto* animator = object->AddComponent<Animator>();
  EXPECT_FLOAT_EQ(animator->FirstClipLength(), 0);
  animator->AddState("Show", 0.5f);
  animator->AddState("Idle", 1.0f, true);
  std::vector<std::string> finished;
  animator->onStateFinished.AddListener([&](const std::string& s) { finished.push_back(s); });
  int ticks = 0;
  animator->AddStateEvent("Idle", 0.25f, [&] { ++ticks; });
  EXPECT_FLOAT_EQ(animator->FirstClipLength(), 0.5f);

  engine.RunFrames(2, 0.2f);  // the default state starts by itself
  EXPECT_EQ(animator->CurrentStateName(), "Show");
  // 0.4 s of the 0.5 s clip.
  EXPECT_NEAR(animator->NormalizedTime(), 0.8f, 1e-5f);
  EXPECT_TRUE(finished.empty());
  engine.Step(0.2f);
  EXPECT_EQ(finished, (std::vector<std::string>{"Show"}));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1);
  // A one-shot state stays at its end and reports finishing just once.
  engine.RunFrames(3, 0.2f);
  EXPECT_EQ(finished.size(), 1u);

  animator->Play("Idle");
  engine.RunFrames(25, 0.1f);  // 2.5 s of a looping 1 s clip
  // The event at 0.25 fires at 0.25, 1.25 and 2.25 s. Normalized time keeps counting past 1
  // instead of wrapping, and a looping state never reports finishing.
  EXPECT_EQ(ticks, 3);
  EXPECT_NEAR(animator->NormalizedTime(), 2.5f, 1e-4f);
  EXPECT_EQ(finished.size(), 1u);

  LogCapture log;
  animator->Play("Missing");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state 'Missing'"));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  animator->SetEnabled(false);
  engine.Step(0.5f);
  EXPECT_NEAR(animator->NormalizedTime(), 2.5f, 1e-4f);
  animator->SetEnabled(true);  // switching on starts the default state again
  EXPECT_EQ(animator->CurrentStateName(), "Show");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
  // From the beginning, 0.3 s would not finish a 0.5 s clip, so the second report shows that the
  // start offset counts.
  animator->Play("Show", 0.5f);
  engine.Step(0.3f);
  EXPECT_EQ(finished.size(), 2u);
}
