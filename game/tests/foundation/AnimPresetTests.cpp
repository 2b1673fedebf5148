// Animation presets (the packaged asset and the step runner), curve helpers and tween helpers,
// all on the frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/CommonAnimMgr.h"
#include "game/foundation/CurveUtil.h"
#include "game/foundation/TweenUtility.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {
namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// A 10 ms step turns the durations used here into whole frames: 0.25 s is 25 frames, so an end can
// be checked to the frame.
constexpr float kFrame = 0.01f;
// Allows for the rounding that float steps add up over an animation.
constexpr float kEps = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
  EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// The defaults describe an instant step with absolute values; timed steps pass a duration, and
// relative ones set the last argument.
TweenStepData Step(TweenStepType type, std::vector<float> parameter, float duration = 0, bool original = false) {
  TweenStepData step;
  step.type = type;
  step.parameter = std::move(parameter);
  step.duration = duration;
  step.useScaleOriginal = original;
  return step;
}

class AnimPresetTest : public FoundationTest {
 protected:
  // Each call makes a new object, so a tween still running on an earlier element cannot disturb
  // the next case.
  RectTransform* Element(Vector3 scale = {1, 1, 1}) {
    RectTransform* rect = RectTransform::Of(engine::GameObject::Create("Element"));
    rect->localScale = scale;
    return rect;
  }
  // Frames of 10 ms.
  void Frames(int count) { engine.RunFrames(count, kFrame); }

  // Captures the log for the length of one test. Tests that check several messages clear it
  // between cases.
  engine::LogCapture log;
};

// What a step list leaves behind, and how long its timed steps take.
struct Outcome {
  float duration = 0;
  Vector3 scale;
  Vector2 position;
};

// A second, timeless model of the step runner: it walks the list in order, the last step to touch
// scale or position wins, and the timed steps add up because they run one after another. The
// packaged presets are checked against it, so their values can be retuned without editing the
// test.
Outcome Expected(const std::vector<TweenStepData>& steps, Vector3 scale, Vector2 position) {
  Outcome outcome{0, scale, position};
  std::optional<Vector3> rest;
  // Only the first step decides whether a rest scale is taken. If it does not ask for one, later
  // relative steps are treated as absolute.
  if (!steps.empty() && steps[0].useScaleOriginal) rest = scale;
  for (const auto& step : steps) {
    Vector3 v = step.Vector();
    switch (step.type) {
      case TweenStepType::ScaleTo:
        // A relative step multiplies the whole rest scale by its first parameter alone: 0.9 on (2,
        // 2, 1) gives (1.8, 1.8, 0.9). An absolute step uses all three components.
        outcome.scale = rest && step.useScaleOriginal ? *rest * v.x : v;
        outcome.duration += step.duration;
        break;
      case TweenStepType::MoveTo:
        outcome.position = {v.x, v.y};
        outcome.duration += step.duration;
        break;
      case TweenStepType::SetPos:
        // The step's own x is ignored: the element goes to 95% of the screen width, and only y
        // comes from the parameters.
        outcome.position = {engine::Canvas::ScreenSize().x * 0.95f, v.y};
        break;
      case TweenStepType::SetScale:
        // An instant step adds no duration, and it stays absolute even when marked as relative.
        outcome.scale = v;
        break;
    }
  }
  return outcome;
}

TEST_F(AnimPresetTest, EveryPresetOfThePackagedAssetLoadsAndPlaysWithItsTimings) {
  const CommonAnimMgr& presets = CommonAnimMgr::Instance();
  // The arrays are optional and are dereferenced from here on, so a missing one has to end the
  // test.
  ASSERT_TRUE(presets.BtnClickAnim && presets.ViewAnim && presets.GridShowAnim && presets.BubbleShowAnim);
  EXPECT_FALSE(log.Contains("CommonAnimMgr Asset is null"));
  // What the game expects to find.
  for (int kind = 0; kind < 8; ++kind) {
    bool found = false;
    for (const auto& preset : *presets.BtnClickAnim) found = found || preset.type == static_cast<BtnAnimEnumType>(kind);
    EXPECT_TRUE(found) << "button kind " << kind;
  }
  for (EViewShow kind : {EViewShow::Scale, EViewShow::FullScreen}) {
    bool found = false;
    for (const auto& preset : *presets.ViewAnim) found = found || preset.type == kind;
    EXPECT_TRUE(found) << "view kind " << static_cast<int>(kind);
  }
  // An interval of 0 would make all grid cells appear together, and it is also what a missing
  // preset returns.
  EXPECT_GT(presets.GetGridAnimInterval(GridAnimEnumType::Scale), 0);
  EXPECT_GT(presets.GetGridAnimInterval(GridAnimEnumType::Move), 0);
  // Exactly one bubble preset is expected, which also makes the front() below valid.
  ASSERT_EQ(presets.BubbleShowAnim->size(), 1u);

  // The play functions take different arguments, so each case wraps its own call and the loop
  // below can treat them alike.
  struct Case {
    std::string name;
    std::vector<TweenStepData> steps;
    std::function<void(RectTransform*, std::function<void()>)> play;
  };
  std::vector<Case> cases;
  // Not 1, and uneven in z, so that a relative scale and an absolute one end in different places.
  const Vector3 rest{2, 2, 1};
  // Buttons are handed the rest scale explicitly, while the views, grids and bubbles below pass
  // none and leave it to the element's own scale.
  for (const auto& preset : *presets.BtnClickAnim)
    cases.push_back({"button " + std::to_string(static_cast<int>(preset.type)), preset.data,
                     [&presets, type = preset.type, rest](RectTransform* e, std::function<void()> done) {
                       presets.PlayBtnClickAnim(e, type, rest, 0, std::move(done));
                     }});
  for (const auto& preset : *presets.ViewAnim)
    cases.push_back({"view " + std::to_string(static_cast<int>(preset.type)), preset.data,
                     [&presets, type = preset.type](RectTransform* e, std::function<void()> done) {
                       presets.PlayViewAnim(e, type, std::nullopt, 0, std::move(done));
                     }});
  for (const auto& preset : *presets.GridShowAnim)
    cases.push_back({"grid " + std::to_string(static_cast<int>(preset.type)), preset.data,
                     [&presets, type = preset.type](RectTransform* e, std::function<void()> done) {
                       presets.PlayGridShowAnim(e, type, std::nullopt, 0, std::move(done));
                     }});
  cases.push_back({"bubble", presets.BubbleShowAnim->front().data, [&presets](RectTransform* e, std::function<void()> done) {
                     presets.PlayBubbleAnim(e, std::nullopt, 0, std::move(done));
                   }});

  for (const Case& c : cases) {
    RectTransform* element = Element(rest);
    // A position away from the origin shows whether a preset that only scales leaves it alone.
    element->anchoredPosition = {40, 50};
    Outcome expected = Expected(c.steps, rest, element->anchoredPosition);
    // A button preset is relative to the rest scale it is given, whatever the element has now.
    int frames = static_cast<int>(std::lround(expected.duration / kFrame));
    // The duration was rounded to frames, as a float quotient can fall just short of a whole
    // number. A preset with no timed step would give 0 frames and leave nothing to step through.
    ASSERT_GT(frames, 0) << c.name;
    int done = 0;
    c.play(element, [&] { ++done; });
    // Stopping one frame short and then running one more pins the end to a single frame: early and
    // late callbacks both fail.
    Frames(frames - 1);
    EXPECT_EQ(done, 0) << c.name << " ended early";
    Frames(1);
    EXPECT_EQ(done, 1) << c.name << " should end after " << expected.duration << " s";
    ExpectNear(element->localScale, expected.scale, c.name);
    // Positions are in pixels and much larger than scales, so they get a wider tolerance.
    EXPECT_NEAR(element->anchoredPosition.x, expected.position.x, 1e-2f) << c.name;
    EXPECT_NEAR(element->anchoredPosition.y, expected.position.y, 1e-2f) << c.name;
    // Runs past the end to show that the callback does not come again.
    Frames(5);
    EXPECT_EQ(done, 1) << c.name;
  }
}

TEST_F(AnimPresetTest, TheDelayHoldsTheFirstTimedStepWhileInstantStepsApplyAtOnce) {
  RectTransform* element = Element();
  int done = 0;
  // The delay takes 20 frames and the scaling 10, so the callback is due at frame 30.
  CommonAnimMgr::PlayAnim(0, element, {Step(TweenStepType::SetScale, {0.9f}), Step(TweenStepType::ScaleTo, {1}, 0.1f)},
                          std::nullopt, 0.2f, [&] { ++done; });
  // Checked before any frame has run: the instant step does not wait for the delay.
  ExpectNear(element->localScale, {0.9f, 0.9f, 0.9f});
  Frames(20);
  ExpectNear(element->localScale, {0.9f, 0.9f, 0.9f}, "still waiting out the delay");
  // Frame 25 is halfway through the scaling, so the scale has left 0.9 but the callback is still
  // to come.
  Frames(5);
  EXPECT_GT(element->localScale.x, 0.9f);
  EXPECT_EQ(done, 0);
  Frames(5);
  EXPECT_EQ(done, 1);
  ExpectNear(element->localScale, {1, 1, 1});
}

TEST_F(AnimPresetTest, StepsReadTheirParametersAndTheRestScale) {
  // Relative to the element's own scale, taken because the first step asks for it.
  RectTransform* button = Element({2, 2, 1});
  // The two fives must have no effect: a relative step reads only its first parameter.
  CommonAnimMgr::PlayAnim(0, button, {Step(TweenStepType::ScaleTo, {0.9f, 5, 5}, 0.1f, true)}, std::nullopt, 0, {});
  Frames(10);
  ExpectNear(button->localScale, {1.8f, 1.8f, 0.9f});

  struct Case {
    std::vector<float> parameter;
    Vector3 scale;
  };
  // One parameter fills all three axes, and with two the second also serves as z. Three are taken
  // as they are, while none or more than three give zero.
  for (const Case& c : {Case{{1, 2}, {1, 2, 2}}, Case{{3}, {3, 3, 3}}, Case{{1, 2, 3}, {1, 2, 3}},
                        Case{{}, {0, 0, 0}}, Case{{1, 2, 3, 4}, {0, 0, 0}}}) {
    RectTransform* element = Element();
    // SetScale applies within the call, so the result is read without running frames.
    CommonAnimMgr::PlayAnim(0, element, {Step(TweenStepType::SetScale, c.parameter)}, std::nullopt, 0, {});
    ExpectNear(element->localScale, c.scale, std::to_string(c.parameter.size()) + " parameters");
  }

  RectTransform* mover = Element();
  // The 7 is replaced by the screen position, as checked before any frame runs. MoveTo does use
  // its own x and ends at 5.
  CommonAnimMgr::PlayAnim(0, mover, {Step(TweenStepType::SetPos, {7, 8}), Step(TweenStepType::MoveTo, {5, 6}, 0.1f)},
                          std::nullopt, 0, {});
  EXPECT_NEAR(mover->anchoredPosition.x, engine::Canvas::ScreenSize().x * 0.95f, kEps);
  EXPECT_NEAR(mover->anchoredPosition.y, 8, kEps);
  Frames(10);
  EXPECT_EQ(mover->anchoredPosition, Vector2(5, 6));
}

TEST_F(AnimPresetTest, WhatEachPlayDoesWhenItCannotPlay) {
  // Here the arrays are present but empty, which is a different case from the absent arrays
  // further down: a button, grid or bubble without a matching preset stays silent, whereas an
  // absent array still calls back.
  CommonAnimMgr presets;
  presets.BtnClickAnim.emplace();
  presets.ViewAnim.emplace();
  presets.GridShowAnim.emplace();
  presets.BubbleShowAnim.emplace();
  RectTransform* element = Element();
  int calls = 0;
  auto count = [&] { ++calls; };

  // The view animation is the exception, because a screen waiting for the callback would otherwise
  // never count as open.
  presets.PlayViewAnim(element, EViewShow::Scale, std::nullopt, 0, count);
  EXPECT_EQ(calls, 1) << "a screen without a preset still finishes opening";
  presets.PlayBtnClickAnim(element, BtnAnimEnumType::BigDown, std::nullopt, 0, count);
  presets.PlayGridShowAnim(element, GridAnimEnumType::Move, std::nullopt, 0, count);
  presets.PlayBubbleAnim(element, std::nullopt, 0, count);
  // Gives a delayed callback time to arrive before the count is read again.
  Frames(10);
  EXPECT_EQ(calls, 1) << "no preset: no callback";
  EXPECT_EQ(presets.GetGridAnimInterval(GridAnimEnumType::Scale), 0);
  CommonAnimMgr::PlayAnim(0, element, {}, std::nullopt, 0, count);
  EXPECT_EQ(calls, 2) << "an empty step list ends at once";

  struct Case {
    std::function<void()> play;
    const char* line;
  };
  CommonAnimMgr none;  // every array absent
  // Every case has one cause. The first four pass no element to a manager with arrays, the last
  // four a valid element to one without. Each logs its own line and still calls back once, so
  // callers do not hang.
  for (const Case& c : {
           Case{[&] { presets.PlayBtnClickAnim(nullptr, BtnAnimEnumType::BigUp, std::nullopt, 0, count); }, "btn transform is null"},
           Case{[&] { presets.PlayViewAnim(nullptr, EViewShow::Scale, std::nullopt, 0, count); }, "view transform is null"},
           Case{[&] { presets.PlayBubbleAnim(nullptr, std::nullopt, 0, count); }, "view transform is null"},
           Case{[&] { presets.PlayGridShowAnim(nullptr, GridAnimEnumType::Scale, std::nullopt, 0, count); }, "grid transform is null"},
           Case{[&] { none.PlayBtnClickAnim(element, BtnAnimEnumType::BigUp, std::nullopt, 0, count); }, "btn click animator is null"},
           Case{[&] { none.PlayViewAnim(element, EViewShow::Scale, std::nullopt, 0, count); }, "view animator is null"},
           Case{[&] { none.PlayBubbleAnim(element, std::nullopt, 0, count); }, "view animator is null"},
           Case{[&] { none.PlayGridShowAnim(element, GridAnimEnumType::Scale, std::nullopt, 0, count); }, "grid animator is null"},
       }) {
    // Cleared for each case, because some lines repeat and an earlier one would satisfy the check.
    log.Clear();
    int before = calls;
    c.play();
    EXPECT_EQ(calls, before + 1) << c.line;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("[ E ] [AnimatorMgr] [main-1] ") + c.line)) << c.line;
  }
  // The interval query has no callback; it logs the same grid line and returns 0.
  log.Clear();
  EXPECT_EQ(none.GetGridAnimInterval(GridAnimEnumType::Scale), 0);
  EXPECT_TRUE(log.Contains("[AnimatorMgr] [main-1] grid animator is null"));
}

TEST_F(AnimPresetTest, WithoutThePackagedAssetPresetsAreAbsentAndScreensStillOpen) {
  engine::TempDir empty{"anim-no-assets"};
  // The assets path is process-wide state, so the old one is kept to be put back.
  auto previous = engine::Paths::AssetsPath();
  engine::Paths::SetAssetsPath(empty.Path());
  engine::AssetCatalogue::ResetDefault();
  // Dropping the instance makes the next Instance() call load again. The path and the catalogue
  // have to be switched first, or it would find the packaged asset.
  CommonAnimMgr::SetInstance(nullptr);
  const CommonAnimMgr& presets = CommonAnimMgr::Instance();
  // Restored before the first check, so a failure below cannot leave the empty folder in place.
  engine::Paths::SetAssetsPath(previous);
  engine::AssetCatalogue::ResetDefault();

  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CommonAnimMgr Asset is null"));
  EXPECT_FALSE(presets.ViewAnim.has_value());
  int opened = 0;
  presets.PlayViewAnim(Element(), EViewShow::Scale, std::nullopt, 0, [&] { ++opened; });
  EXPECT_EQ(opened, 1);
  // The assets are back by now, yet the instance is the same one: a failed load is not tried again
  // on the next access.
  EXPECT_EQ(&CommonAnimMgr::Instance(), &presets) << "kept for the process";
}

TEST_F(AnimPresetTest, BezierPointsFollowTheBernsteinForm) {
  std::vector<Vector3> control{{0, 0, 0}, {10, 20, 0}, {20, 0, 4}};
  // Three points fall at t = 0, 0.5 and 1. At 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0 +
  // 5 + 5 = 10, y is 10 and z is 0.25 * 4 = 1. The ends meet the outer control points exactly.
  std::vector<Vector3> points = CurveUtil::GetBezierPoints(control, 3);
  ASSERT_EQ(points.size(), 3u);
  ExpectNear(points[0], control[0]);
  ExpectNear(points[1], {10, 10, 1});
  ExpectNear(points[2], control[2]);

  // An array with room for all the points is filled in place, so the caller's own vector is
  // checked. Five points over a length of 4 lie 1 apart.
  std::vector<Vector3> given(5, Vector3{9, 9, 9});
  std::vector<Vector3> written = CurveUtil::GetBezierPoints({{0, 0, 0}, {4, 0, 0}}, 5, &given);
  ExpectNear(given[1], {1, 0, 0});
  ExpectNear(given[4], {4, 0, 0});
  EXPECT_EQ(written.size(), 5u);
  // Two places cannot hold five points, so the result comes back in a separate array of full size.
  std::vector<Vector3> small(2);
  EXPECT_EQ(CurveUtil::GetBezierPoints({{0, 0, 0}, {4, 0, 0}}, 5, &small).size(), 5u) << "too small: a new array";
  EXPECT_FLOAT_EQ(CurveUtil::GetDistance({0, 0}, {3, 4}), 5);
}

TEST_F(AnimPresetTest, AParabolaArrivesOnTimeAndNinetyDegreesFliesAsFortyFive) {
  // Runs one flight of 0.5 s, which is 50 frames. The position is sampled at frame 25, the middle,
  // and the last two steps check that the callback comes on frame 50 and not before.
  auto fly = [&](float angle, Vector3& middle, int& done) {
    RectTransform* item = Element();
    item->SetPosition({100, 100, 0});
    CurveUtil::DoParabolaMove(item, {100, 100, 0}, {300, 100, 0}, angle, 0.5f, [&done] { ++done; });
    Frames(25);
    middle = item->Position();
    Frames(24);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    ExpectNear(item->Position(), {300, 100, 0});
  };
  Vector3 at90, at45, at30;
  int done90 = 0, done45 = 0, done30 = 0;
  fly(90, at90, done90);
  fly(45, at45, done45);
  fly(30, at30, done30);
  // The tangent of 90 degrees has no finite value to build a parabola from, so that angle has to
  // follow the 45 degree path.
  ExpectNear(at90, at45);
  EXPECT_GT(at45.y, at30.y) << "a steeper angle rises higher";
  // Start and end are both at height 100, so being above it halfway proves an arc and not a
  // straight slide.
  EXPECT_GT(at30.y, 100);
}

TEST_F(AnimPresetTest, RewardCollectGrowsShrinksAndFliesToItsTarget) {
  RectTransform* coin = Element();
  RectTransform* target = Element();
  target->SetPosition({500, 800, 0});
  coin->SetPosition({100, 100, 0});
  int done = 0;
  // Three stages of 30, 30 and 50 frames: growing to 1.5, shrinking to 1, then flying to the
  // target while shrinking to 0.3. The callback comes at the end of the last one, on frame 110.
  TweenUtility::PlayRewardCollectEffect(coin, target, [&] { ++done; });
  Frames(30);
  ExpectNear(coin->localScale, {1.5f, 1.5f, 1.5f});
  Frames(30);
  ExpectNear(coin->localScale, {1, 1, 1});
  Frames(49);
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_EQ(done, 1);
  ExpectNear(coin->localScale, {0.3f, 0.3f, 0.3f});
  ExpectNear(coin->Position(), {500, 800, 0});
}

TEST_F(AnimPresetTest, DelayedCallRunsOnceAfterItsDelayUnlessKilled) {
  int calls = 0;
  TweenUtility::DODelay(0.25f, [&] { ++calls; });
  // Adds 100, so a killed call that ran anyway could not be mistaken for the first one running
  // twice.
  engine::Tween canceled = TweenUtility::DODelay(0.25f, [&] { calls += 100; });
  Frames(24);
  EXPECT_EQ(calls, 0);
  // Killed one frame before it is due, the latest moment at which the kill must still take effect.
  canceled.Kill();
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(30);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game::testing
