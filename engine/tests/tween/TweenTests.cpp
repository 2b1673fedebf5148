/*
 * Covers the life of single tweens: ending them, looping and easing, scaled and unscaled clocks,
 * links to game objects, and awaiting them from a coroutine. Tests drive the engine in fixed
 * steps, mostly 0.05 s, so that expected values follow from simple arithmetic. Completing and
 * killing are kept apart throughout: completing writes end values and reports completion, while a
 * plain kill leaves values where they are. Tweens hold references to local variables, so tests
 * that loop over cases kill what is left before a variable goes away.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/tests/tween/TweenFixture.h"

using namespace engine;
using namespace engine::tween_test;

using TweenKillTest = TweenFixture;

TEST_F(TweenKillTest, KillLeavesValuesCompleteSetsEndValuesAndReportsOnce) {
  struct Case {
    const char* name;
    // How the tween is ended half way; captureless lambdas convert to this plain function pointer.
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
    // By now the tween is over whichever way it ended, so these calls must change neither the
    // value nor the counts. After a plain kill the value stays 7.5 and no completion is reported.
    tween.Complete();
    tween.Kill(true);
    engine.RunFrames(20, 0.05f);
    EXPECT_FLOAT_EQ(value, c.expected);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenKillTest, CompletingASequenceSetsEveryEndValueIncludingStepsNotReached) {
  RectTransform* rect = NewRect();
  int completions = 0;
  Sequence sequence = Sequence::Create();
  sequence.Append(Tweens::AnchorPosX(rect, 50, 0.3f))
      .Append(Tweens::Scale(rect, 0.0f, 0.3f))
      .OnComplete([&] { ++completions; });
  // Only 0.1 s in, the sequence is still in its first step, so the scale has not begun when the
  // kill arrives.
  engine.RunFrames(2, 0.05f);
  sequence.Kill(true);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50);
  ExpectNear(rect->localScale, {0, 0, 0});
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenKillTest, KillTweensOfReachesOnlyThatTarget) {
  RectTransform* a = NewRect("a");
  RectTransform* b = NewRect("b");
  Tweens::AnchorPosX(a, 10, 1);
  // Still waiting in its delay, yet counted as playing below.
  Tweens::Scale(a, 2.0f, 1).SetDelay(0.5f);
  Tween paused = Tweens::RotateZ(a, 90, 1);
  paused.Pause();
  Tweens::AnchorPosX(b, 10, 1);
  engine.Step(0.1f);
  // The paused rotation is left out here, but KillTweensOf below counts it and so returns 3.
  EXPECT_EQ(Tweens::PlayingCount(a), 2);
  EXPECT_EQ(Tweens::PlayingCount(b), 1);

  // Passing true completes before killing, so even the delayed and the paused tween jump to their
  // end values.
  EXPECT_EQ(Tweens::KillTweensOf(a, true), 3);
  EXPECT_FLOAT_EQ(a->anchoredPosition.x, 10);
  ExpectNear(a->localScale, {2, 2, 2});
  EXPECT_FLOAT_EQ(a->localEulerZ, 90);
  EXPECT_EQ(Tweens::PlayingCount(a), 0);
  EXPECT_EQ(Tweens::PlayingCount(b), 1);
  EXPECT_LT(b->anchoredPosition.x, 10);
}

TEST_F(TweenKillTest, ThrowingCallbackIsLoggedAndKillsOnlyItsTween) {
  LogCapture log;
  float broken = 0, healthy = 0;
  // The exception leaves the callback on the first update, so this tween dies early and its value
  // never reaches 1. The other tween must keep running in the same frames.
  Tween bad = FloatTo(broken, 1, 0.2f).OnUpdate([] { throw std::runtime_error("boom"); });
  Tween good = FloatTo(healthy, 1, 0.2f);
  RunUntil(0.2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_FALSE(bad.IsActive());
  EXPECT_LT(broken, 1);
  EXPECT_FLOAT_EQ(healthy, 1);
  // The handle still answers that its tween completed, although the tween has run out.
  EXPECT_TRUE(good.IsComplete());
}

TEST_F(TweenKillTest, PauseHoldsRestartGoesBackToTheStart) {
  float value = 2;
  // Without this the tween would be killed on completion, and the Restart at the end would have
  // nothing to rewind.
  Tween tween = FloatTo(value, 4, 1).SetEase(Ease::Linear).SetAutoKill(false);
  engine.RunFrames(5, 0.1f);
  // Half of the way from 2 to 4.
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
  tween.Restart();
  // Restart writes the start value at once, before any frame is stepped.
  EXPECT_FLOAT_EQ(value, 2);
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(value, 3, 1e-5);
}

using TweenLoopTest = TweenFixture;

TEST_F(TweenLoopTest, LoopTypesAtTheSecondLoopAndAtTheEnd) {
  struct Case {
    LoopType type;
    float atPointSix;
    float atEnd;
  };
  // At 0.6 s the second loop is 0.1 s old, a fifth of its 0.5 s, which is 2 units of 10. Restart
  // shows 0 + 2, Yoyo runs back to 10 - 2, and Incremental carries on at 10 + 2.
  const Case cases[] = {{LoopType::Restart, 2, 10}, {LoopType::Yoyo, 8, 0}, {LoopType::Incremental, 12, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float value = 0;
    int steps = 0;
    Tween tween = FloatTo(value, 10, 0.5f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    engine.RunFrames(12, 0.05f);
    EXPECT_NEAR(value, c.atPointSix, 1e-4);
    EXPECT_EQ(tween.CompletedLoops(), 1);
    // Eight more frames reach 1.0 s, the end of both loops. Yoyo finishes on its start value
    // because its second loop runs backwards.
    engine.RunFrames(8, 0.05f);
    EXPECT_NEAR(value, c.atEnd, 1e-4);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenLoopTest, DelayAndEaseGiveKnownValues) {
  struct Case {
    Ease ease;
    double time;  // the tween is delayed 0.2 s and lasts 1 s
    float expected;
  };
  // Subtracting the delay, 0.7 is half way and 0.45 a quarter. For example, InOutCubic at a
  // quarter is 4 * 0.25^3 = 0.0625, and InSine at half is 1 - cos(45 degrees) = 0.29289.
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
    // The engine and its clock are shared by all cases, so the time is counted from now and not
    // from zero.
    RunUntil(Now() + c.time);
    EXPECT_NEAR(value, c.expected, 1e-4);
    Tweens::KillAll();  // `value` goes out of scope
  }
}

TEST_F(TweenLoopTest, StartValueIsReadWhenTheDelayEnds) {
  float value = 0;
  FloatTo(value, 10, 1).SetDelay(0.2f).SetEase(Ease::Linear);
  engine.RunFrames(2, 0.05f);
  value = 6;  // changed during the delay
  RunUntil(0.7);
  // Half way from 6 to 10. Had the start been read at creation, the result would be 5.
  EXPECT_NEAR(value, 8, 1e-4);
}

TEST_F(TweenLoopTest, RelativeAndFromValues) {
  RectTransform* rect = NewRect();
  rect->anchoredPosition = {0, 40};
  auto* group = rect->GetGameObject()->AddComponent<CanvasGroup>();
  // Relative turns the end value into an offset: 40 - 100 = -60.
  Tweens::AnchorPosY(rect, -100, 0.2f).SetRelative();
  // A value given to From replaces the start and keeps 1 as the end.
  Tweens::Alpha(group, 1, 0.2f).From(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);  // applied when set
  RunUntil(0.2);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -60);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  float value = 3;
  // From without a value swaps the ends: the tween jumps to 9 and runs back to the 3 it found.
  FloatTo(value, 9, 0.2f).From();
  EXPECT_FLOAT_EQ(value, 9);
  RunUntil(0.4);
  EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenLoopTest, KeyframeCurveEasesOverItsOwnTimeSpan) {
  float value = 0;
  // The curve spans 2 units of time but is stretched over the 1 s tween, so 0.25 s samples it at
  // 0.5. There, smoothing gives 3 * 0.25^2 - 2 * 0.25^3 = 0.15625.
  FloatTo(value, 1, 1).SetEase(AnimationCurve::EaseInOut(0, 0, 2, 1));
  RunUntil(0.25);
  EXPECT_NEAR(value, 0.15625f, 1e-4);  // Hermite with flat ends at a quarter
  RunUntil(1);
  EXPECT_FLOAT_EQ(value, 1);
}

using TweenClockTest = TweenFixture;

TEST_F(TweenClockTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0, unscaled = 0;
  FloatTo(scaled, 1, 0.5f).SetEase(Ease::Linear);
  FloatTo(unscaled, 1, 0.5f).SetEase(Ease::Linear).SetUnscaled();
  // Five frames add 0.25 s of real time, half of the unscaled tween, while scaled time stands
  // still.
  engine.SetTimeScale(0);
  engine.RunFrames(5, 0.05f);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5);
  // At double speed the same five frames give the scaled tween its full 0.5 s at once; the
  // unscaled one only gains its remaining 0.25 s.
  engine.SetTimeScale(2);
  engine.RunFrames(5, 0.05f);
  EXPECT_NEAR(scaled, 1, 1e-5);
  EXPECT_NEAR(unscaled, 1, 1e-5);
}

TEST_F(TweenClockTest, TweenMadeInACallbackStartsNextFrameSoChainsKeepExactTimes) {
  float first = 0, second = 0;
  double secondDone = -1;
  Tween chained;
  FloatTo(first, 1, 0.3f).OnComplete([&] {
    // `chained` and `second` are captured by reference because the tween is made long after this
    // statement has run.
    chained = FloatTo(second, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { secondDone = Now(); });
  });
  RunUntil(0.3);
  EXPECT_FLOAT_EQ(second, 0);
  // The new tween must not use up the frame it was made in; if it did, it would end at 0.45
  // instead of 0.3 + 0.2 = 0.5.
  EXPECT_FLOAT_EQ(chained.Elapsed(), 0);
  engine.Step(0.05f);
  EXPECT_NEAR(second, 0.25f, 1e-5);
  RunUntil(0.5);
  EXPECT_NEAR(secondDone, 0.5, 1e-6);
}

using TweenLinkTest = TweenFixture;

TEST_F(TweenLinkTest, DestroyedObjectKillsItsTweens) {
  RectTransform* rect = NewRect();
  GameObject* object = rect->GetGameObject();
  int kills = 0, completions = 0;
  Tween move = Tweens::AnchorPosX(rect, 100, 1).OnKill([&] { ++kills; }).OnComplete([&] { ++completions; });
  float value = 0;
  // A tween over plain getters and setters knows no object, so the link has to be given
  // explicitly. The move above is tied to its target without one.
  Tween generic = FloatTo(value, 1, 1).SetLink(object);
  Sequence sequence = Sequence::Create();
  // The sequence has no link of its own and must end because the target of its only step is
  // destroyed.
  sequence.Append(Tweens::Scale(rect, 2.0f, 1));
  engine.Step(0.1f);

  DestroyImmediate(object);
  float frozen = value;
  // 1.5 s is longer than any of these tweens, so one that survived would move the value or report
  // a completion.
  engine.RunFrames(30, 0.05f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(generic.IsActive());
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FLOAT_EQ(value, frozen);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenLinkTest, InactiveObjectsByLinkMode) {
  struct Case {
    LinkMode mode;
    bool activeAfter;
    float value;  // after 0.2 s active, 0.2 s inactive, 0.2 s active again
  };
  // With a 1 s linear tween the value equals the time it was allowed to run: 0.6 when inactivity
  // is ignored, 0.4 when it pauses. KillOnInactive stops at 0.2, and switching the object on again
  // does not bring the tween back.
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

TEST_F(TweenLinkTest, MissingTargetIsLoggedAndGivesAnEmptyHandle) {
  LogCapture log;
  // The factory returns an empty handle instead of failing, and chained setters such as SetEase
  // must accept it.
  Tween tween = Tweens::AnchorPos(nullptr, {1, 1}, 1).SetEase(Ease::InQuad);
  EXPECT_FALSE(tween);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing or destroyed"));
  engine.Step(0.1f);
}

TEST_F(TweenLinkTest, GraphicColourAndAlpha) {
  auto* graphic = GameObject::Create("image")->AddComponent<TestGraphic>();
  graphic->color = Color::Clear();
  Tweens::Tint(graphic, Color::White(), 0.2f).SetEase(Ease::Linear);
  RunUntil(0.1);
  EXPECT_NEAR(graphic->color.g, 0.5f, 1e-5);
  RunUntil(0.2);
  EXPECT_EQ(graphic->color, Color::White());
  // Alpha on a graphic changes only the fourth channel; the white from the tint stays.
  Tweens::Alpha(graphic, 0, 0.2f);
  RunUntil(0.4);
  EXPECT_EQ(graphic->color, Color(1, 1, 1, 0));

  Color tint(0.2f, 0.4f, 0.6f, 1);
  // ToAlpha reads and writes a whole colour but must carry red, green and blue through unchanged.
  Tweens::ToAlpha([&] { return tint; }, [&](Color c) { tint = c; }, 0.5f, 0.2f);
  RunUntil(0.6);
  EXPECT_EQ(tint, Color(0.2f, 0.4f, 0.6f, 0.5f));
}

namespace {
// Waits for a tween and records what the awaiter sees. The handle is taken by value so that the
// coroutine keeps its own copy, while the pointers must stay valid until it finishes. Cancellation
// is caught and turned into a flag, so the task itself succeeds in both cases.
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

TEST_F(TweenAsyncTest, CompletionResumesInTheLastFrameWithEndValues) {
  float value = 0, seen = -1;
  bool canceled = false;
  Task<void> waiting = AwaitTween(FloatTo(value, 1, 0.15f), &value, &seen, &canceled);
  // The 0.15 s tween needs three frames; after two the awaiter must still be suspended.
  engine.RunFrames(2, 0.05f);
  EXPECT_FALSE(waiting.IsCompleted());
  engine.Step(0.05f);
  EXPECT_TRUE(waiting.IsSucceeded());
  // The awaiter resumes after the end value is written, so it reads 1 and not the value of the
  // previous frame.
  EXPECT_FLOAT_EQ(seen, 1);
  EXPECT_FALSE(canceled);
}

TEST_F(TweenAsyncTest, KilledTweenCancelsItsAwaiter) {
  float value = 0, seen = -1;
  bool canceled = false;
  Tween tween = FloatTo(value, 1, 1);
  Task<void> waiting = AwaitTween(tween, &value, &seen, &canceled);
  engine.Step(0.05f);
  tween.Kill();
  // No frame is stepped in between: Kill itself resumes the awaiter with the cancellation, and the
  // line that stores `seen` is skipped.
  EXPECT_TRUE(canceled);
  EXPECT_EQ(seen, -1);
  EXPECT_TRUE(waiting.IsSucceeded());
}
