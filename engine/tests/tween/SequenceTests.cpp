/*
 * Plays sequences on a stepped engine clock and compares values and callback times with a timeline
 * worked out by hand. Steps are appended, joined, inserted or prepended before the first frame;
 * after that the sequence drives its nested tweens, and loops or an ease on the whole sequence
 * bend the time they see. Callbacks record the game time at which they ran, so order and timing
 * are both checked. The last test covers ownership: a nested tween obeys its sequence and not its
 * own handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tests/tween/TweenFixture.h"

using namespace engine;
using namespace engine::tween_test;

using TweenSequenceTest = TweenFixture;

TEST_F(TweenSequenceTest, JoinedMoveAndFadeEndAtPointThreeAndTheScaleAfterThemAtPointFive) {
  RectTransform* rect = NewRect();
  auto* group = rect->GetGameObject()->AddComponent<CanvasGroup>();
  double moveDone = -1, fadeDone = -1, scaleDone = -1, sequenceDone = -1;

  Sequence sequence = Sequence::Create();
  // Join starts the fade together with the move, and the next Append waits for both: 0.3 s for the
  // pair plus 0.2 s for the scale gives 0.5 s.
  sequence.Append(Tweens::AnchorPos(rect, {100, 0}, 0.3f).OnComplete([&] { moveDone = Now(); }))
      .Join(Tweens::Alpha(group, 0, 0.3f).OnComplete([&] { fadeDone = Now(); }))
      .Append(Tweens::Scale(rect, 2.0f, 0.2f).OnComplete([&] { scaleDone = Now(); }))
      .OnComplete([&] { sequenceDone = Now(); });
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.5f);

  RunUntil(0.15);
  ExpectNear(rect->anchoredPosition, {75, 0});  // OutQuad, the default ease, at half time
  // Alpha falls from 1 to 0 with 0.75 of the way done, leaving 0.25.
  EXPECT_NEAR(group->alpha, 0.25f, 1e-5);
  RunUntil(0.3);
  EXPECT_NEAR(moveDone, 0.3, 1e-6);
  EXPECT_NEAR(fadeDone, 0.3, 1e-6);
  ExpectNear(rect->localScale, {1, 1, 1});  // the scale starts exactly here
  RunUntil(0.4);
  // Half of the 0.2 s scale step: OutQuad gives 0.75 of the way from 1 to 2.
  ExpectNear(rect->localScale, {1.75f, 1.75f, 1.75f});
  RunUntil(0.5);
  EXPECT_NEAR(scaleDone, 0.5, 1e-6);
  EXPECT_NEAR(sequenceDone, 0.5, 1e-6);
  ExpectNear(rect->anchoredPosition, {100, 0});
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(sequence.IsActive());
}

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
  // OutQuad at t = 1/3 is 1 - (2/3)^2 = 5/9, so the scale has dropped from 1 by 0.05 * 5/9 to
  // about 0.972.
  float outQuadThird = 1 - (2.0f / 3) * (2.0f / 3);
  EXPECT_NEAR(rect->localScale.x, 1 - 0.05f * outQuadThird, 1e-4);
  // One frame before the end the sequence must still be playing; the ease may warp the time in
  // between but not the total length.
  RunUntil(0.75);
  EXPECT_TRUE(sequence.IsPlaying());
  RunUntil(0.8);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FLOAT_EQ(rect->localScale.x, 1.0f);
}

TEST_F(TweenSequenceTest, IntervalsAndCallbacksSitOnTheTimeline) {
  float value = 0;
  std::vector<std::pair<std::string, double>> fired;
  Sequence sequence = Sequence::Create();
  sequence.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear))
      .AppendInterval(0.1f)
      .AppendCallback([&] { fired.emplace_back("end", Now()); })
      .InsertCallback(0.15f, [&] { fired.emplace_back("inside", Now()); })
      .PrependInterval(0.1f);
  // The prepended 0.1 s shifts everything already placed: the tween runs from 0.1 to 0.3, "inside"
  // moves from 0.15 to 0.25 and "end" from 0.3 to 0.4. The callbacks themselves add no length.
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.4f);

  RunUntil(0.1);
  EXPECT_FLOAT_EQ(value, 0);
  RunUntil(0.2);
  EXPECT_NEAR(value, 0.5f, 1e-5);
  RunUntil(0.4);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].first, "inside");
  EXPECT_NEAR(fired[0].second, 0.25, 1e-6);
  EXPECT_EQ(fired[1].first, "end");
  EXPECT_NEAR(fired[1].second, 0.4, 1e-6);
}

TEST_F(TweenSequenceTest, RestartLoopsReplayNestedTweensAndCallbacks) {
  float value = 0;
  int callbacks = 0, steps = 0;
  Sequence sequence = Sequence::Create();
  sequence.Append(FloatTo(value, 10, 0.2f).SetEase(Ease::Linear))
      .InsertCallback(0.1f, [&] { ++callbacks; })
      .SetLoops(2)
      .OnStepComplete([&] { ++steps; });
  // 0.3 s is 0.1 s into the second 0.2 s loop, so the linear tween is at half of 10 once more.
  RunUntil(0.3);
  EXPECT_NEAR(value, 5, 1e-4);  // second loop, from the start value again
  RunUntil(0.4);
  EXPECT_FLOAT_EQ(value, 10);
  // One call per loop: the inserted callback has to be armed again when the sequence restarts.
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(steps, 2);
}

TEST_F(TweenSequenceTest, SequenceInsideASequencePlaysOnTheOuterTimeline) {
  float value = 0;
  double done = -1;
  Sequence inner = Sequence::Create();
  inner.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear)).SetLoops(2);
  Sequence outer = Sequence::Create();
  outer.AppendInterval(0.1f).Append(inner).AppendCallback([&] { done = Now(); });
  // The inner sequence counts with both of its loops: 0.1 + 2 * 0.2.
  EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
  // Outer time 0.2 is inner time 0.1, the middle of the first loop. Outer time 0.4 is inner time
  // 0.3, the middle of the second.
  RunUntil(0.2);
  EXPECT_NEAR(value, 0.5f, 1e-4);
  RunUntil(0.4);
  EXPECT_NEAR(value, 0.5f, 1e-4);  // second loop of the inner sequence
  RunUntil(0.5);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_NEAR(done, 0.5, 1e-6);
}

TEST_F(TweenSequenceTest, EndlessYoyoPulsePlaysItsStepsBackwards) {
  RectTransform* glow = NewRect();
  glow->localScale = {1.2f, 1.2f, 1.2f};
  Sequence pulse = Sequence::Create();
  // One loop lasts 2 * 0.63 = 1.26 s. Odd loops go 1.2, 0.85, 1.0 and even ones run the same path
  // backwards, so 0.85 is met at 1.89 s on the way back and at 3.15 s on the way out again.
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

TEST_F(TweenSequenceTest, NestedTweensFollowTheirSequenceOnly) {
  LogCapture log;
  float value = 0;
  Tween inner = FloatTo(value, 1, 0.2f);
  Sequence sequence = Sequence::Create();
  sequence.Append(inner);
  // The sequence owns the tween now, so a direct Kill only logs a warning and leaves it active.
  inner.Kill();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "inside a sequence"));
  EXPECT_TRUE(inner.IsActive());

  Sequence other = Sequence::Create();
  // A tween can sit in one sequence at most. The refused Append adds no time to the second
  // sequence, whose duration stays 0.
  other.Append(inner);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "already belongs to a sequence"));
  EXPECT_FLOAT_EQ(other.Duration(), 0);

  RunUntil(0.2);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_FALSE(inner.IsActive());  // killed with its sequence
  // The timeline is fixed from the first frame on, so a late Append is refused with an error.
  sequence.Append(FloatTo(value, 2, 0.1f));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "once the sequence has started"));
}
