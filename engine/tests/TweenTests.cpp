/*
 * Checks the timing, values and callbacks of the tween system by stepping an engine by hand and
 * comparing with numbers worked out from the easing formulas. A typical test builds a tween or
 * sequence, advances game time in fixed steps, then reads the tweened variable, the handle's state
 * and the times noted by callbacks. The fixture gives its tests a new engine with the clock at
 * zero, so expected values follow from the steps taken so far. Locals are tweened through
 * references, so a tween must be over before its variable goes out of scope if the engine is
 * stepped again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Json.h"
#include "engine/tween/AnimationCurveJson.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Adds nothing to Graphic; it gives AddComponent a concrete type, so the colour tweens are tested
// on the base class's own colour.
class TestGraphic : public Behaviour<TestGraphic, Graphic> {};

// googletest builds a new fixture object for each test, so engine, clock and tweens are not
// shared. RunUntil stops 1e-6 early on purpose: 42 steps of 0.03f add up to slightly less than
// 1.26, and without the margin the loop would run one frame too many.
class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override { TweenManager::SetRandomSeed(1234); }

  RectTransform* NewRect(const char* name = "rect") { return RectTransform::Of(GameObject::Create(name)); }
  // Steps with `dt` until the engine's game time reaches `seconds`.
  void RunUntil(double seconds, float dt = 0.05f) {
    while (engine.Time().time < seconds - 1e-6) engine.Step(dt);
  }
  double Now() const { return engine.Time().time; }

  Engine engine;
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A float tween of `value` from its current value to `end`.
Tween FloatTo(float& value, float end, float duration) {
  // Getter and setter hold a reference to `value`, and the tween has no scene object to follow, so
  // it keeps writing to the variable until it ends or is killed. Unless SetEase is called the ease
  // is OutQuad.
  return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sequences

using TweenSequenceTest = TweenFixture;

// Append puts the move at 0, Join gives the fade the same start, and the second Append starts the
// scale when both have ended at 0.3. The joined fade adds nothing to the length.
TEST_F(TweenSequenceTest, JoinedMoveAndFadeEndAtPointThreeAndTheScaleAfterThemAtPointFive) {
  RectTransform* rect = NewRect();
  auto* group = rect->GetGameObject()->AddComponent<CanvasGroup>();
  double moveDone = -1, fadeDone = -1, scaleDone = -1, sequenceDone = -1;

  Sequence sequence = Sequence::Create();
  sequence.Append(Tweens::AnchorPos(rect, {100, 0}, 0.3f).OnComplete([&] { moveDone = Now(); }))
      .Join(Tweens::Alpha(group, 0, 0.3f).OnComplete([&] { fadeDone = Now(); }))
      .Append(Tweens::Scale(rect, 2.0f, 0.2f).OnComplete([&] { scaleDone = Now(); }))
      .OnComplete([&] { sequenceDone = Now(); });
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.5f);

  RunUntil(0.15);
  ExpectNear(rect->anchoredPosition, {75, 0});  // OutQuad, the default ease, at half time
  // The fade runs from 1 to 0 with the same OutQuad, 1 - (1 - 0.5)^2 = 0.75, which leaves 0.25.
  EXPECT_NEAR(group->alpha, 0.25f, 1e-5);
  RunUntil(0.3);
  EXPECT_NEAR(moveDone, 0.3, 1e-6);
  EXPECT_NEAR(fadeDone, 0.3, 1e-6);
  ExpectNear(rect->localScale, {1, 1, 1});  // the scale starts exactly here
  RunUntil(0.4);
  ExpectNear(rect->localScale, {1.75f, 1.75f, 1.75f});
  RunUntil(0.5);
  EXPECT_NEAR(scaleDone, 0.5, 1e-6);
  EXPECT_NEAR(sequenceDone, 0.5, 1e-6);
  ExpectNear(rect->anchoredPosition, {100, 0});
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(sequence.IsActive());
}

// The sequence ease changes which timeline moment is shown, and each step then applies its own
// OutQuad to that moment. Each scale starts where the previous one ended: 0.95, 1, 0.95, 1.
TEST_F(TweenSequenceTest, WholeSequenceEaseWarpsTimeWhileStepsChainFromEachOther) {
  RectTransform* rect = NewRect();
  rect->localScale = {0.95f, 0.95f, 0.95f};
  Sequence sequence = Sequence::Create();
  sequence.Append(Tweens::Scale(rect, 1.0f, 0.3f))
      .Append(Tweens::Scale(rect, 0.95f, 0.3f))
      .Append(Tweens::Scale(rect, 1.0f, 0.2f))
      .SetEase(Ease::InOutSine);

  // Real time 0.4 of 0.8 is eased time 0.4: a third into the second step, which starts from 1.
  RunUntil(0.4);
  // 0.1 s into a 0.3 s step: 1 - (2/3)^2 = 0.556, so the scale is 1 - 0.05 * 0.556 = 0.972.
  float outQuadThird = 1 - (2.0f / 3) * (2.0f / 3);
  EXPECT_NEAR(rect->localScale.x, 1 - 0.05f * outQuadThird, 1e-4);
  RunUntil(0.75);
  EXPECT_TRUE(sequence.IsPlaying());
  RunUntil(0.8);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FLOAT_EQ(rect->localScale.x, 1.0f);
}

// PrependInterval comes last but moves what is already placed by 0.1: the tween to 0.1..0.3,
// "inside" from 0.15 to 0.25 and "end" from 0.3 to 0.4.
TEST_F(TweenSequenceTest, IntervalsAndCallbacksSitOnTheTimeline) {
  float value = 0;
  std::vector<std::pair<std::string, double>> fired;
  Sequence sequence = Sequence::Create();
  sequence.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear))
      .AppendInterval(0.1f)
      .AppendCallback([&] { fired.emplace_back("end", Now()); })
      .InsertCallback(0.15f, [&] { fired.emplace_back("inside", Now()); })
      .PrependInterval(0.1f);
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.4f);

  RunUntil(0.1);
  EXPECT_FLOAT_EQ(value, 0);
  RunUntil(0.2);
  EXPECT_NEAR(value, 0.5f, 1e-5);
  RunUntil(0.4);
  // ASSERT stops the test when a callback is missing, as the lines below index the vector. The
  // order is that of the timeline, not that of the calls above.
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].first, "inside");
  EXPECT_NEAR(fired[0].second, 0.25, 1e-6);
  EXPECT_EQ(fired[1].first, "end");
  EXPECT_NEAR(fired[1].second, 0.4, 1e-6);
}

// With two 0.2 s loops the callback at 0.1 is due at 0.1 and 0.3, and a step ends at 0.2 and 0.4,
// hence both counts of 2.
TEST_F(TweenSequenceTest, RestartLoopsReplayNestedTweensAndCallbacks) {
  float value = 0;
  int callbacks = 0, steps = 0;
  Sequence sequence = Sequence::Create();
  sequence.Append(FloatTo(value, 10, 0.2f).SetEase(Ease::Linear))
      .InsertCallback(0.1f, [&] { ++callbacks; })
      .SetLoops(2)
      .OnStepComplete([&] { ++steps; });
  RunUntil(0.3);
  EXPECT_NEAR(value, 5, 1e-4);  // second loop, from the start value again
  RunUntil(0.4);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(steps, 2);
}

// The inner sequence lasts 2 * 0.2 = 0.4 and starts after the 0.1 interval, so outer times 0.2 and
// 0.4 are inner times 0.1 and 0.3: the middle of its first and second loop.
TEST_F(TweenSequenceTest, SequenceInsideASequencePlaysOnTheOuterTimeline) {
  float value = 0;
  double done = -1;
  Sequence inner = Sequence::Create();
  inner.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear)).SetLoops(2);
  Sequence outer = Sequence::Create();
  outer.AppendInterval(0.1f).Append(inner).AppendCallback([&] { done = Now(); });
  EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
  RunUntil(0.2);
  EXPECT_NEAR(value, 0.5f, 1e-4);
  RunUntil(0.4);
  EXPECT_NEAR(value, 0.5f, 1e-4);  // second loop of the inner sequence
  RunUntil(0.5);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_NEAR(done, 0.5, 1e-6);
}

// One pass lasts 1.26 s and goes 1.2, 0.85, 1.0. Yoyo plays the next pass in reverse, 1.0, 0.85,
// 1.2, and the third runs forwards again, so 3.15 s is the end of its first step.
TEST_F(TweenSequenceTest, EndlessYoyoPulsePlaysItsStepsBackwards) {
  RectTransform* glow = NewRect();
  glow->localScale = {1.2f, 1.2f, 1.2f};
  Sequence pulse = Sequence::Create();
  pulse.Append(Tweens::Scale(glow, 0.85f, 0.63f)).Append(Tweens::Scale(glow, 1.0f, 0.63f)).SetLoops(-1, LoopType::Yoyo);

  const float dt = 0.03f;  // divides 0.63
  RunUntil(1.26, dt);
  EXPECT_NEAR(glow->localScale.x, 1.0f, 1e-4);
  RunUntil(1.89, dt);
  EXPECT_NEAR(glow->localScale.x, 0.85f, 1e-4);
  RunUntil(2.52, dt);
  EXPECT_NEAR(glow->localScale.x, 1.2f, 1e-4);  // back at the value before the first loop
  RunUntil(3.15, dt);
  EXPECT_NEAR(glow->localScale.x, 0.85f, 1e-4);
  EXPECT_TRUE(pulse.IsPlaying());
}

// Once appended, a tween is driven by its sequence: killing it through its own handle is refused
// with a warning, and adding it to a second sequence is refused with an error that leaves the
// second one empty.
TEST_F(TweenSequenceTest, NestedTweensFollowTheirSequenceOnly) {
  LogCapture log;
  float value = 0;
  Tween inner = FloatTo(value, 1, 0.2f);
  Sequence sequence = Sequence::Create();
  sequence.Append(inner);
  inner.Kill();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "inside a sequence"));
  EXPECT_TRUE(inner.IsActive());

  Sequence other = Sequence::Create();
  other.Append(inner);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "already belongs to a sequence"));
  EXPECT_FLOAT_EQ(other.Duration(), 0);

  RunUntil(0.2);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_FALSE(inner.IsActive());  // killed with its sequence
  sequence.Append(FloatTo(value, 2, 0.1f));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "once the sequence has started"));
}

// ---------------------------------------------------------------------------------------------
// Kill and complete

using TweenKillTest = TweenFixture;

// Three ways to end a tween from the same half-way point. Kill leaves the value where it is and
// skips OnComplete; Kill(true) and Complete go to the end value and run OnComplete once. OnKill
// runs once in each case.
TEST_F(TweenKillTest, KillLeavesValuesCompleteSetsEndValuesAndReportsOnce) {
  struct Case {
    const char* name;
    void (*act)(Tween&);
    float expected;
    int completions;
  };
  const Case cases[] = {
      {"kill", [](Tween& t) { t.Kill(); }, 7.5f, 0},
      {"kill completing", [](Tween& t) { t.Kill(true); }, 10, 1},
      {"complete", [](Tween& t) { t.Complete(); }, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0;
    int completions = 0, kills = 0;
    Tween tween = FloatTo(value, 10, 1).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    engine.RunFrames(10, 0.05f);  // half way: OutQuad gives 7.5
    c.act(tween);
    // The handle is already dead here. If these calls or the following frames still had an effect,
    // it would show as a second completion, a second kill or a changed value.
    tween.Complete();
    tween.Kill(true);
    engine.RunFrames(20, 0.05f);
    EXPECT_FLOAT_EQ(value, c.expected);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween.IsActive());
  }
}

// After 0.1 s the move is still running and the scale has not begun. Completing must carry out the
// remaining timeline too, or the scale would stay at 1.
TEST_F(TweenKillTest, CompletingASequenceSetsEveryEndValueIncludingStepsNotReached) {
  RectTransform* rect = NewRect();
  int completions = 0;
  Sequence sequence = Sequence::Create();
  sequence.Append(Tweens::AnchorPosX(rect, 50, 0.3f))
      .Append(Tweens::Scale(rect, 0.0f, 0.3f))
      .OnComplete([&] { ++completions; });
  engine.RunFrames(2, 0.05f);
  sequence.Kill(true);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50);
  ExpectNear(rect->localScale, {0, 0, 0});
  EXPECT_EQ(completions, 1);
}

// `a` gets a running, a delayed and a paused tween. PlayingCount includes the one waiting out its
// delay but not the paused one, giving 2, while KillTweensOf covers the paused one as well, giving
// 3.
TEST_F(TweenKillTest, KillTweensOfReachesOnlyThatTarget) {
  RectTransform* a = NewRect("a");
  RectTransform* b = NewRect("b");
  Tweens::AnchorPosX(a, 10, 1);
  Tweens::Scale(a, 2.0f, 1).SetDelay(0.5f);
  Tween paused = Tweens::RotateZ(a, 90, 1);
  paused.Pause();
  Tweens::AnchorPosX(b, 10, 1);
  engine.Step(0.1f);
  EXPECT_EQ(Tweens::PlayingCount(a), 2);
  EXPECT_EQ(Tweens::PlayingCount(b), 1);

  EXPECT_EQ(Tweens::KillTweensOf(a, true), 3);
  EXPECT_FLOAT_EQ(a->anchoredPosition.x, 10);
  ExpectNear(a->localScale, {2, 2, 2});
  EXPECT_FLOAT_EQ(a->localEulerZ, 90);
  EXPECT_EQ(Tweens::PlayingCount(a), 0);
  EXPECT_EQ(Tweens::PlayingCount(b), 1);
  EXPECT_LT(b->anchoredPosition.x, 10);
}

// An exception from a callback does not leave Step: it is logged, the tween it came from is killed
// short of its end, and the other tween updated in the same frames goes on to finish.
TEST_F(TweenKillTest, ThrowingCallbackIsLoggedAndKillsOnlyItsTween) {
  LogCapture log;
  float broken = 0, healthy = 0;
  Tween bad = FloatTo(broken, 1, 0.2f).OnUpdate([] { throw std::runtime_error("boom"); });
  Tween good = FloatTo(healthy, 1, 0.2f);
  RunUntil(0.2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_FALSE(bad.IsActive());
  EXPECT_LT(broken, 1);
  EXPECT_FLOAT_EQ(healthy, 1);
  EXPECT_TRUE(good.IsComplete());
}

// The value runs linearly from 2 to 4 in a second, so five 0.1 s frames add 1. The three paused
// frames must not count: five more after Play reach the end.
TEST_F(TweenKillTest, PauseHoldsRestartGoesBackToTheStart) {
  float value = 2;
  Tween tween = FloatTo(value, 4, 1).SetEase(Ease::Linear).SetAutoKill(false);
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(value, 3, 1e-5);
  tween.Pause();
  engine.RunFrames(3, 0.1f);
  EXPECT_NEAR(value, 3, 1e-5);
  EXPECT_FALSE(tween.IsPlaying());
  tween.Play();
  engine.RunFrames(5, 0.1f);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_TRUE(tween.IsActive());  // auto-kill is off
  // Restart writes the start value at once and leaves the tween playing, so no Play call follows.
  tween.Restart();
  EXPECT_FLOAT_EQ(value, 2);
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(value, 3, 1e-5);
}

// ---------------------------------------------------------------------------------------------
// Loops, delays and eases

using TweenLoopTest = TweenFixture;

// Twelve frames reach 0.6 s, a fifth into the second 0.5 s loop. Restart counts from 0 again (2),
// Yoyo comes back from 10 (8), Incremental continues from the first loop's end (12).
TEST_F(TweenLoopTest, LoopTypesAtTheSecondLoopAndAtTheEnd) {
  struct Case {
    LoopType type;
    float atPointSix;
    float atEnd;
  };
  const Case cases[] = {{LoopType::Restart, 2, 10}, {LoopType::Yoyo, 8, 0}, {LoopType::Incremental, 12, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float value = 0;
    int steps = 0;
    Tween tween = FloatTo(value, 10, 0.5f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    engine.RunFrames(12, 0.05f);
    EXPECT_NEAR(value, c.atPointSix, 1e-4);
    EXPECT_EQ(tween.CompletedLoops(), 1);
    engine.RunFrames(8, 0.05f);
    EXPECT_NEAR(value, c.atEnd, 1e-4);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(tween.IsActive());
  }
}

// Less the delay, 0.7 is the middle of the tween and 0.45 its first quarter. InOutCubic at 0.25 is
// 4 * 0.25^3 = 0.0625, and InSine at 0.5 is 1 - cos(45 degrees) = 0.29289.
TEST_F(TweenLoopTest, DelayAndEaseGiveKnownValues) {
  struct Case {
    Ease ease;
    double time;  // the tween is delayed 0.2 s and lasts 1 s
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.1, 0},        {Ease::Linear, 0.2, 0},         {Ease::Linear, 0.7, 0.5f},
      {Ease::InQuad, 0.7, 0.25f},    {Ease::OutQuad, 0.7, 0.75f},    {Ease::InOutQuad, 0.45, 0.125f},
      {Ease::InCubic, 0.7, 0.125f},  {Ease::OutCubic, 0.7, 0.875f},  {Ease::InOutCubic, 0.45, 0.0625f},
      {Ease::InQuart, 0.7, 0.0625f}, {Ease::OutQuart, 0.7, 0.9375f}, {Ease::InOutQuart, 0.45, 0.03125f},
      {Ease::InSine, 0.7, 0.29289f}, {Ease::OutSine, 0.7, 0.70711f}, {Ease::InOutSine, 0.45, 0.14645f},
      {Ease::InOutSine, 1.2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.time);
    float value = 0;
    FloatTo(value, 1, 1).SetDelay(0.2f).SetEase(c.ease);
    // The cases share one engine whose clock keeps running, so each time is counted from now.
    RunUntil(Now() + c.time);
    EXPECT_NEAR(value, c.expected, 1e-4);
    Tweens::KillAll();  // `value` goes out of scope
  }
}

// The tween starts from 6, not from the 0 present when it was made. Half a second after the delay
// it is at 6 + 0.5 * (10 - 6) = 8.
TEST_F(TweenLoopTest, StartValueIsReadWhenTheDelayEnds) {
  float value = 0;
  FloatTo(value, 10, 1).SetDelay(0.2f).SetEase(Ease::Linear);
  engine.RunFrames(2, 0.05f);
  value = 6;  // changed during the delay
  RunUntil(0.7);
  EXPECT_NEAR(value, 8, 1e-4);
}

// SetRelative makes the end an offset: 40 - 100 = -60. From(value) supplies a start; From()
// without one swaps the ends, so the variable jumps to 9 and travels back to the 3 it held.
TEST_F(TweenLoopTest, RelativeAndFromValues) {
  RectTransform* rect = NewRect();
  rect->anchoredPosition = {0, 40};
  auto* group = rect->GetGameObject()->AddComponent<CanvasGroup>();
  Tweens::AnchorPosY(rect, -100, 0.2f).SetRelative();
  Tweens::Alpha(group, 1, 0.2f).From(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);  // applied when set
  RunUntil(0.2);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -60);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  float value = 3;
  FloatTo(value, 9, 0.2f).From();
  EXPECT_FLOAT_EQ(value, 9);
  RunUntil(0.4);
  EXPECT_FLOAT_EQ(value, 3);
}

// The curve spans 2 s and the tween 1 s, so progress is stretched to the curve's span: 0.25 reads
// the curve at 0.5. With flat ends that is 3s^2 - 2s^3 = 0.1875 - 0.03125.
TEST_F(TweenLoopTest, KeyframeCurveEasesOverItsOwnTimeSpan) {
  float value = 0;
  FloatTo(value, 1, 1).SetEase(AnimationCurve::EaseInOut(0, 0, 2, 1));
  RunUntil(0.25);
  EXPECT_NEAR(value, 0.15625f, 1e-4);  // Hermite with flat ends at a quarter
  RunUntil(1);
  EXPECT_FLOAT_EQ(value, 1);
}

// ---------------------------------------------------------------------------------------------
// Clocks and the frame phase

using TweenClockTest = TweenFixture;

// Five frames are 0.25 s of real time, half of a 0.5 s tween. At time scale 2 they are 0.5 s of
// game time, so the scaled tween runs its whole course while the unscaled one does its second
// half.
TEST_F(TweenClockTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0, unscaled = 0;
  FloatTo(scaled, 1, 0.5f).SetEase(Ease::Linear);
  FloatTo(unscaled, 1, 0.5f).SetEase(Ease::Linear).SetUnscaled();
  engine.SetTimeScale(0);
  engine.RunFrames(5, 0.05f);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5);
  engine.SetTimeScale(2);
  engine.RunFrames(5, 0.05f);
  EXPECT_NEAR(scaled, 1, 1e-5);
  EXPECT_NEAR(unscaled, 1, 1e-5);
}

// The second tween is made during the frame at 0.3 and must not advance in that same frame, or it
// would end a frame early instead of at 0.3 + 0.2 = 0.5.
TEST_F(TweenClockTest, TweenMadeInACallbackStartsNextFrameSoChainsKeepExactTimes) {
  float first = 0, second = 0;
  double secondDone = -1;
  Tween chained;
  FloatTo(first, 1, 0.3f).OnComplete([&] {
    chained = FloatTo(second, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { secondDone = Now(); });
  });
  RunUntil(0.3);
  EXPECT_FLOAT_EQ(second, 0);
  EXPECT_FLOAT_EQ(chained.Elapsed(), 0);
  engine.Step(0.05f);
  EXPECT_NEAR(second, 0.25f, 1e-5);
  RunUntil(0.5);
  EXPECT_NEAR(secondDone, 0.5, 1e-6);
}

// Uses TEST instead of the fixture because it builds two engines itself, the first being destroyed
// before the second is made.
TEST(TweenManagerTest, EachEngineGetsAFreshManagerAndOldHandlesStayHarmless) {
  float value = 0;
  Tween left;
  {
    Engine first;
    left = FloatTo(value, 1, 10);
    first.Step(0.1f);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 1);
  }
  EXPECT_FALSE(left.IsActive());
  const float frozen = value;
  Engine second;
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
  float other = 0;
  FloatTo(other, 1, 0.1f);
  second.Step(0.1f);
  EXPECT_FLOAT_EQ(other, 1);
  // Completing or restarting through the old handle must not write to `value`, neither at once nor
  // in the next frame.
  left.Kill(true);
  left.Restart();
  second.Step(0.1f);
  EXPECT_FLOAT_EQ(value, frozen);
}

// ---------------------------------------------------------------------------------------------
// Links to scene objects

using TweenLinkTest = TweenFixture;

// Three ways a tween is tied to the object: through its target component, through SetLink, and
// through a nested tween's target, which takes the whole sequence down with it.
TEST_F(TweenLinkTest, DestroyedObjectKillsItsTweens) {
  RectTransform* rect = NewRect();
  GameObject* object = rect->GetGameObject();
  int kills = 0, completions = 0;
  Tween move = Tweens::AnchorPosX(rect, 100, 1).OnKill([&] { ++kills; }).OnComplete([&] { ++completions; });
  float value = 0;
  Tween generic = FloatTo(value, 1, 1).SetLink(object);
  Sequence sequence = Sequence::Create();
  sequence.Append(Tweens::Scale(rect, 2.0f, 1));
  engine.Step(0.1f);

  // `rect` and `object` must not be used after this; the checks below go through handles and
  // counters.
  DestroyImmediate(object);
  float frozen = value;
  engine.RunFrames(30, 0.05f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(generic.IsActive());
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FLOAT_EQ(value, frozen);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completions, 0);
}

// Linear over one second, so the value equals the time that counted. KillOnDestroy ignores the
// inactive stretch (0.6), KillOnInactive ends at 0.2 and does not revive, PauseWhileInactive
// leaves the gap out (0.4).
TEST_F(TweenLinkTest, InactiveObjectsByLinkMode) {
  struct Case {
    LinkMode mode;
    bool activeAfter;
    float value;  // after 0.2 s active, 0.2 s inactive, 0.2 s active again
  };
  const Case cases[] = {
      {LinkMode::KillOnDestroy, true, 0.6f},
      {LinkMode::KillOnInactive, false, 0.2f},
      {LinkMode::PauseWhileInactive, true, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject* object = GameObject::Create("linked");
    float value = 0;
    Tween tween = FloatTo(value, 1, 1).SetEase(Ease::Linear).SetLink(object, c.mode);
    engine.RunFrames(4, 0.05f);
    object->SetActive(false);
    engine.RunFrames(4, 0.05f);
    object->SetActive(true);
    engine.RunFrames(4, 0.05f);
    EXPECT_EQ(tween.IsActive(), c.activeAfter);
    EXPECT_NEAR(value, c.value, 1e-4);
    Tweens::KillAll();  // `value` goes out of scope
  }
}

// A null target is reported in the log, and the empty handle still accepts calls such as SetEase,
// so a call chain needs no check in between.
TEST_F(TweenLinkTest, MissingTargetIsLoggedAndGivesAnEmptyHandle) {
  LogCapture log;
  Tween tween = Tweens::AnchorPos(nullptr, {1, 1}, 1).SetEase(Ease::InQuad);
  EXPECT_FALSE(tween);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing or destroyed"));
  engine.Step(0.1f);
}

// The tweens follow one another on one clock, ending at 0.2, 0.4 and 0.6. Alpha and ToAlpha must
// leave red, green and blue as they were, hence the comparison of whole colours.
TEST_F(TweenLinkTest, GraphicColourAndAlpha) {
  auto* graphic = GameObject::Create("image")->AddComponent<TestGraphic>();
  graphic->color = Color::Clear();
  Tweens::Tint(graphic, Color::White(), 0.2f).SetEase(Ease::Linear);
  RunUntil(0.1);
  EXPECT_NEAR(graphic->color.g, 0.5f, 1e-5);
  RunUntil(0.2);
  EXPECT_EQ(graphic->color, Color::White());
  Tweens::Alpha(graphic, 0, 0.2f);
  RunUntil(0.4);
  EXPECT_EQ(graphic->color, Color(1, 1, 1, 0));

  Color tint(0.2f, 0.4f, 0.6f, 1);
  Tweens::ToAlpha([&] { return tint; }, [&](Color c) { tint = c; }, 0.5f, 0.2f);
  RunUntil(0.6);
  EXPECT_EQ(tint, Color(0.2f, 0.4f, 0.6f, 0.5f));
}

// ---------------------------------------------------------------------------------------------
// Shakes and paths

using TweenShakeTest = TweenFixture;

// Each run seeds the generator, creates a rect at (5, 7) and records ten 0.05 s frames, the full
// length of the shake. Equal seeds must give equal lists although the runs happen at different
// game times.
TEST_F(TweenShakeTest, SameSeedSameShakeAndItEndsOnTheStart) {
  auto trajectory = [this](uint32_t seed) {
    TweenManager::SetRandomSeed(seed);
    RectTransform* rect = NewRect();
    rect->anchoredPosition = {5, 7};
    Tweens::ShakeAnchorPos(rect, 0.5f, Vector2(15, 0), {10, 90, false, true});
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
      engine.Step(0.05f);
      points.push_back(rect->anchoredPosition);
    }
    return points;
  };
  std::vector<Vector2> first = trajectory(7);
  std::vector<Vector2> again = trajectory(7);
  std::vector<Vector2> other = trajectory(8);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  ExpectNear(first.back(), {5, 7}, 1e-5f);
  // A shake that barely moved would stay within the bounds too, so one frame has to be more than a
  // unit away.
  bool moved = false;
  for (Vector2 p : first) {
    EXPECT_LE(std::fabs(p.x - 5), 15.0f);
    EXPECT_FLOAT_EQ(p.y, 7);  // no strength on y
    moved = moved || std::fabs(p.x - 5) > 1;
  }
  EXPECT_TRUE(moved);
}

// The third option is the snapping flag. Seven frames are 0.35 s, so the samples are taken while
// the 0.4 s shake is still running.
TEST_F(TweenShakeTest, SnappingGivesWholeUnits) {
  RectTransform* rect = NewRect();
  Tweens::ShakeAnchorPos(rect, 0.4f, 10.0f, {10, 90, true, false});
  for (int i = 0; i < 7; ++i) {
    engine.Step(0.05f);
    EXPECT_EQ(rect->anchoredPosition.x, std::round(rect->anchoredPosition.x));
    EXPECT_EQ(rect->anchoredPosition.y, std::round(rect->anchoredPosition.y));
  }
}

using TweenPathTest = TweenFixture;

// Linear ease makes time equal to the share of the 100 units covered: at 0.5 the point has gone
// the first 30 and then 20 up the second leg.
TEST_F(TweenPathTest, LinearPathReachesEachWaypointAtItsShareOfTheLength) {
  RectTransform* rect = NewRect();
  // Lengths 30, 40, 30 from the start (0, 0): waypoints at 0.3, 0.7 and 1.0 of the path.
  Tweens::PathAnchorPos(rect, {{30, 0}, {30, 40}, {0, 40}}, 1, {PathType::Linear}).SetEase(Ease::Linear);
  RunUntil(0.3);
  ExpectNear(rect->anchoredPosition, {30, 0});
  RunUntil(0.5);
  ExpectNear(rect->anchoredPosition, {30, 20});
  RunUntil(0.7);
  ExpectNear(rect->anchoredPosition, {30, 40});
  RunUntil(1);
  ExpectNear(rect->anchoredPosition, {0, 40}, 0);
}

// A thousand 1 ms steps sample the curve while three things are gathered: the closest approach to
// each waypoint, the distance covered in each tenth of the time, and the largest depth, which must
// stay 0 as the waypoints have z = 0.
TEST_F(TweenPathTest, CatmullRomPassesThroughItsWaypointsAtSteadySpeed) {
  Vector3 position{0, 0, 0};
  // Segments of very different lengths: stepping the curve parameter evenly would crawl
  // through the first and race through the second.
  const std::vector<Vector3> waypoints{{0, 0, 0}, {20, 10, 0}, {200, 0, 0}, {300, 80, 0}};
  Tweens::Path([&] { return position; }, [&](Vector3 v) { position = v; }, waypoints, 1, {})
      .SetEase(Ease::Linear);
  std::vector<float> nearest(waypoints.size(), 1e9f);
  std::vector<float> travelledPerTenth(10, 0);
  float depth = 0;
  Vector3 previous = position;
  for (int i = 0; i < 1000; ++i) {
    engine.Step(0.001f);
    for (std::size_t w = 0; w < waypoints.size(); ++w)
      nearest[w] = std::min(nearest[w], Vector3::Distance(position, waypoints[w]));
    travelledPerTenth[std::min(i / 100, 9)] += Vector3::Distance(previous, position);
    previous = position;
    depth = std::max(depth, std::fabs(position.z));
  }
  // The straight legs add up to about 330 units, so one step covers a third of a unit or a little
  // more, and some sample falls well within 0.5 of each waypoint.
  for (float distance : nearest) EXPECT_LT(distance, 0.5f);
  ExpectNear(position, waypoints.back(), 0);
  float total = std::accumulate(travelledPerTenth.begin(), travelledPerTenth.end(), 0.0f);
  for (float travelled : travelledPerTenth) EXPECT_NEAR(travelled, total / 10, total / 100);
  EXPECT_EQ(depth, 0);
}

// ---------------------------------------------------------------------------------------------
// Awaiting

namespace {
// The coroutine keeps its own copy of the handle, while results go through pointers to the
// caller's variables, which must outlive the wait. Cancellation is caught here, so the task counts
// as succeeded in that case too.
Task<void> AwaitTween(Tween tween, const float* value, float* seen, bool* canceled) {
  try {
    co_await tween.AsyncWaitForCompletion();
    *seen = *value;
  } catch (const OperationCanceledException&) {
    *canceled = true;
  }
}
}  // namespace

using TweenAsyncTest = TweenFixture;

// 0.15 s is three frames. The task is open after two and done when the third Step returns, so the
// coroutine resumed inside that frame.
TEST_F(TweenAsyncTest, CompletionResumesInTheLastFrameWithEndValues) {
  float value = 0, seen = -1;
  bool canceled = false;
  Task<void> waiting = AwaitTween(FloatTo(value, 1, 0.15f), &value, &seen, &canceled);
  engine.RunFrames(2, 0.05f);
  EXPECT_FALSE(waiting.IsCompleted());
  engine.Step(0.05f);
  EXPECT_TRUE(waiting.IsSucceeded());
  EXPECT_FLOAT_EQ(seen, 1);
  EXPECT_FALSE(canceled);
}

// No frame runs between Kill and the checks: the waiting coroutine resumes with the exception
// inside Kill. `seen` keeps -1 because its assignment is skipped.
TEST_F(TweenAsyncTest, KilledTweenCancelsItsAwaiter) {
  float value = 0, seen = -1;
  bool canceled = false;
  Tween tween = FloatTo(value, 1, 1);
  Task<void> waiting = AwaitTween(tween, &value, &seen, &canceled);
  engine.Step(0.05f);
  tween.Kill();
  EXPECT_TRUE(canceled);
  EXPECT_EQ(seen, -1);
  EXPECT_TRUE(waiting.IsSucceeded());
}

// ---------------------------------------------------------------------------------------------
// Keyframe curves

TEST(TweenCurveTest, HermiteSegmentsClampAndSteps) {
  // The slope is 2, so 0.5 gives 1. Times before the first or after the last key give that key's
  // value.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 4);

  // A key lists time, value, incoming and outgoing tangent; the constructor sorts the keys by
  // time.
  AnimationCurve curve({{1, 10, 0, 0}, {0, 0, 0, 4}});  // unsorted on purpose
  EXPECT_EQ(curve.Keys().front().time, 0);
  // h10 * span * outTangent + h01 * value at s = 0.5: 0.125 * 4 + 0.5 * 10
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.5f);

  // An infinite tangent makes a step: the 1 holds right up to the next key and becomes 2 at it. A
  // curve without keys gives 0.
  AnimationCurve step({{0, 1, 0, INFINITY}, {1, 2, 0, 0}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
  EXPECT_FLOAT_EQ(step.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

// JSON numbers have no infinity, so the step's tangent is stored as a string and must come back
// equal.
TEST(TweenCurveTest, JsonRoundTripKeepsStepsAndRejectsBadKeys) {
  AnimationCurve curve({{0, 0, 0, INFINITY}, {0.5f, 1, -2, 3}, {1, 0.25f, 0, 0}});
  std::string text = ToJson(curve);
  EXPECT_NE(text.find("\"Infinity\""), std::string::npos);
  auto back = FromJson<AnimationCurve>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, curve);

  // A bare array of keys is accepted too, tangents may be left out, and the keys are sorted on
  // reading, so the curve starts at 0.
  auto fromArray = FromJson<AnimationCurve>(R"([{"time": 1, "value": 2}, {"time": 0, "value": 1}])");
  ASSERT_TRUE(fromArray);
  EXPECT_FLOAT_EQ(fromArray->StartTime(), 0);

  // The error text names the path to the offending key, index included. An arbitrary word is
  // refused both as a time and as a tangent.
  std::string error;
  EXPECT_FALSE(FromJson<AnimationCurve>(R"({"keys": [{"time": "soon"}]})", &error));
  EXPECT_NE(error.find("keys[0].time"), std::string::npos) << error;
  EXPECT_FALSE(FromJson<AnimationCurve>(R"({"keys": [{"outTangent": "steep"}]})", &error));
}
