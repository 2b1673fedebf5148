// [FlyPaths] the difference fly paths; [FlyingItems] bursts of pooled flying items.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/DiffFlyAnimHelper.h"
#include "game/foundation/vfx/DrawPath.h"
#include "game/foundation/vfx/FlyingCoin.h"
#include "game/foundation/vfx/FlyingItemController.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Supplies a canvas, objects placed by world position and a way to advance time, so tweens run
// without a real clock.
class FlyPathTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // A fixed seed makes the random paths and launch gaps the same on every run.
    engine::Random::InitState(1234);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // An object whose pivot sits at a world point.
  RectTransform* At(const char* name, Vector3 world, Vector2 size = {10, 10}) {
    auto* rect = RectTransform::Of(GameObject::Create(name, canvas));
    rect->sizeDelta = size;
    rect->SetPosition(world);
    return rect;
  }
  // The small tolerance stops rounding from adding a step: 0.1 s at 0.05 s per step gives exactly
  // two steps, at t = 0 and t = 0.05.
  void Run(float seconds, float dt = 1 / 60.0f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
  }
  GameObject* canvas = nullptr;
};

TEST_F(FlyPathTest, RandomPointsTakeOneSliceEachOnAlternatingSides) {
  for (int round = 0; round < 50; ++round) {
    auto points = DiffFlyAnimHelper::GenerateRandomPoints({0, 0}, {10, 0}, 3, 0.1f);
    ASSERT_EQ(points.size(), 3u);
    // Three points divide the length of 10 into slices of 10/3, and point i must lie between
    // slices[i] and slices[i + 1].
    const float slices[4] = {0, 10 / 3.0f, 20 / 3.0f, 10};
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(points[i].x, slices[i] - 1e-4f) << "point " << i;
      EXPECT_LE(points[i].x, slices[i + 1] + 1e-4f) << "point " << i;
    }
    // The first and third points fall below the line and the second above it. The limit of 1 is
    // the range 0.1 times the length 10.
    EXPECT_LE(points[0].y, 0);
    EXPECT_GE(points[0].y, -1);
    EXPECT_GE(points[1].y, 0);
    EXPECT_LE(points[1].y, 1);
    EXPECT_LE(points[2].y, 0);
    EXPECT_GE(points[2].y, -1);
  }
  // With both ends equal there is no direction and no length, so all points must collapse onto
  // that spot instead of becoming NaN.
  for (Vector2 p : DiffFlyAnimHelper::GenerateRandomPoints({4, 5}, {4, 5}, 4, 0.3f)) EXPECT_EQ(p, Vector2(4, 5));
}

TEST_F(FlyPathTest, LoopStaysInsideItsRectangleAndEndsOnTheTarget) {
  const engine::Rect box{100, 200, 400, 300};
  for (int round = 0; round < 100; ++round) {
    // The start moves from x = 150 to 249, inside the box that spans 100 to 500. The end lies far
    // outside it, which is why the check below leaves out the last point.
    Vector2 start{150.0f + round, 260}, end{900, 1500};
    auto control = DiffFlyAnimHelper::GenerateCurveWithIrregularLoop(start, end, box);
    ASSERT_GE(control.size(), 11u);
    ASSERT_LE(control.size(), 26u);
    EXPECT_EQ(control.front(), start);
    EXPECT_EQ(control.back(), end);
    // Written as i + 1 < size so that the unsigned size is never reduced below zero.
    for (std::size_t i = 1; i + 1 < control.size(); ++i) {
      EXPECT_GE(control[i].x, box.x);
      EXPECT_LE(control[i].x, box.XMax());
      EXPECT_GE(control[i].y, box.y);
      EXPECT_LE(control[i].y, box.YMax());
    }
    auto smooth = DiffFlyAnimHelper::GenerateBezierCurve(control, static_cast<int>(control.size()) * 2);
    // The second argument counts segments, so there is one more point than that: 11 control points
    // give 22 segments and 23 points.
    EXPECT_EQ(smooth.size(), control.size() * 2 + 1);
    EXPECT_EQ(smooth.front(), start);
    EXPECT_EQ(smooth.back(), end);
  }
}

TEST_F(FlyPathTest, MathHelpers) {
  // A curve through the largest control list allowed above, 26 points, has degree 25, so
  // coefficients of this size do occur.
  EXPECT_EQ(DiffFlyAnimHelper::BinomialCoefficient(25, 12), 5200300);
  EXPECT_EQ(DiffFlyAnimHelper::BinomialCoefficient(5, 0), 1);
  EXPECT_EQ(DiffFlyAnimHelper::BinomialCoefficient(6, 3), 20);
  // The offset from the centre is (1, 0); a quarter turn counterclockwise makes it (0, 1), which
  // gives (1, 2).
  Vector2 r = DiffFlyAnimHelper::RotateAround({2, 1}, {1, 1}, 90);
  EXPECT_NEAR(r.x, 1, 1e-5);
  EXPECT_NEAR(r.y, 2, 1e-5);
  // Each axis is clamped separately: x rises from -5 to 0 and y drops from 50 to 20.
  EXPECT_EQ(DiffFlyAnimHelper::ClampToRect({-5, 50}, {0, 0, 10, 20}), Vector2(0, 20));
  EXPECT_NEAR(DiffFlyAnimHelper::SignedAngle({1, 0}, {0, 1}), 90, 1e-3);
  EXPECT_NEAR(DiffFlyAnimHelper::SignedAngle({1, 0}, {0, -1}), -90, 1e-3);
  // A zero vector has no direction, so the answer is defined as 0 rather than left to a division
  // by zero.
  EXPECT_EQ(DiffFlyAnimHelper::SignedAngle({0, 0}, {0, 1}), 0);
  // At the midpoint the weights are 1/4, 1/2 and 1/4, so x = 5 + 5 = 10 and y = 10 / 2 = 5.
  Vector2 mid = DiffFlyAnimHelper::CalculateBezierPoint({{0, 0}, {10, 10}, {20, 0}}, 0.5f);
  EXPECT_NEAR(mid.x, 10, 1e-4);
  EXPECT_NEAR(mid.y, 5, 1e-4);
}

TEST_F(FlyPathTest, PathTweensEndExactlyOnTheTarget) {
  RectTransform* board = At("Board", {540, 900}, {600, 500});
  RectTransform* straight = At("Straight", {100, 100});
  RectTransform* looping = At("Looping", {400, 800});
  const Vector3 target{900, 1700, 0};
  // The 0 asks for no random points in between, which leaves a straight flight.
  auto a = DiffFlyAnimHelper::AFRandomMovePath(straight, target, 0, 0.5f, 0.2f);
  auto b = DiffFlyAnimHelper::AFRandomCircleMove(looping, target, board, 0.8f);
  ASSERT_TRUE(a.IsActive());
  ASSERT_TRUE(b.IsActive());
  engine.Step(0.25f);
  // Two points only: the straight flight is on the line between them.
  Vector3 half = straight->Position();
  // Compares the slope, 1600 / 800 = 2, and not the distance covered, so the check holds whatever
  // easing the tween uses.
  EXPECT_NEAR((half.y - 100) / (half.x - 100), (1700 - 100) / 800.0f, 1e-3);
  Run(1.0f);
  // Compared exactly: by now both tweens have ended, and the last position has to be the target
  // itself, not a rounded curve sample.
  EXPECT_EQ(straight->Position().XY(), target.XY());
  EXPECT_EQ(looping->Position().XY(), target.XY());
}

TEST_F(FlyPathTest, WorldRectRunsFromTheBottomLeftCorner) {
  RectTransform* board = At("Board", {500, 400}, {200, 100});
  engine::Rect r = DiffFlyAnimHelper::GetWorldRect(board);
  // The position is the centre of the board, so the corner lies half a size away: 500 - 100 = 400
  // and 400 - 50 = 350.
  EXPECT_EQ(r, engine::Rect(400, 350, 200, 100));
}

// Builds a burst controller with one waypoint and a coin template. Each test activates the holder
// itself, so it can still change settings before the pool is made.
class FlyingItemTest : public FlyPathTest {
 protected:
  void SetUp() override {
    FlyPathTest::SetUp();
    // The controller is built inactive so its pool is made once everything is set.
    holder = GameObject::Create("Burst", canvas);
    holder->SetActive(false);
    RectTransform::Of(holder)->SetPosition({540, 300});
    auto* nodes = GameObject::Create("Path", holder);
    auto* w1 = GameObject::Create("W1", nodes);
    RectTransform::Of(w1)->SetPosition({300, 900});
    auto* templ = GameObject::Create("Coin", holder);
    auto* body = GameObject::Create("Body", templ);
    coin = templ->AddComponent<mavo::vfx::FlyingCoin>();
    // The visible body is a child of the template, so a coin can hide its picture while its own
    // object stays active.
    coin->_itemObj = body;
    controller = holder->AddComponent<mavo::vfx::FlyingItemController>();
    controller->_pathNode = RectTransform::Of(nodes);
    controller->_itemPrefab = engine::Ref<mavo::vfx::FlyingItemBase>(coin);
  }
  // Counts active children whose names begin with "item_". Searching with rfind at position 0 can
  // match only at the start, so the path node and the template are left out.
  int ItemsOut() const {
    int out = 0;
    for (GameObject* child : holder->Children())
      if (child->Name().rfind("item_", 0) == 0 && child->ActiveSelf()) ++out;
    return out;
  }
  GameObject* holder = nullptr;
  mavo::vfx::FlyingCoin* coin = nullptr;
  mavo::vfx::FlyingItemController* controller = nullptr;
};

TEST_F(FlyingItemTest, PoolIsMadeUpFrontWithNumberedIdleItems) {
  holder->SetActive(true);
  ASSERT_EQ(controller->_itemPool.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(controller->_itemPool[i]->Name(), "item_" + std::to_string(i));
    EXPECT_FALSE(controller->_itemPool[i]->Active());
    EXPECT_EQ(controller->_itemPool[i]->LocalPosition(), Vector3(0, -2500, 0));
  }
  // The template is only copied from and must not be visible itself.
  EXPECT_FALSE(coin->GetGameObject()->ActiveSelf());
}

TEST_F(FlyingItemTest, ABurstIsCappedByThePoolSize) {
  holder->SetActive(true);
  int finished = 0, completed = 0;
  // Asks for 30 with 20 in the pool. The first callback runs for each arriving item, the second
  // once for the whole burst.
  controller->StartFlying(30, {900, 2000, 0}, std::nullopt, [&] { ++finished; }, [&] { ++completed; });
  // Twenty gaps of at most 0.2 s take 4 s, so launching must be over by 4.1 s.
  Run(20 * 0.2f + 0.1f);
  EXPECT_EQ(completed, 1);
  // Leaves time for the last coin to arrive and go back to the pool.
  Run(5.0f);
  EXPECT_EQ(finished, 20);
  EXPECT_EQ(controller->_itemPool.size(), 20u);
  EXPECT_EQ(ItemsOut(), 0);
}

TEST_F(FlyingItemTest, FiveItemsLaunchOneToTwoTenthsApartAndTheFirstArrivesAfterTheFlyingTime) {
  holder->SetActive(true);
  float now = 0, firstArrival = -1, completedAt = -1;
  controller->StartFlying(
      5, {900, 2000, 0}, std::nullopt, [&] { if (firstArrival < 0) firstArrival = now; }, [&] { completedAt = now; });
  // The first item leaves inside StartFlying, so its launch is entered by hand and the pool size
  // is read only afterwards.
  std::vector<float> launches{0};
  std::size_t idle = controller->_itemPool.size();
  for (int i = 0; i < 300; ++i) {
    engine.Step(0.01f);
    now += 0.01f;
    // A shrinking pool marks a launch. Five launches take at most 0.8 s, well before the first
    // coin returns, so no return can hide one.
    if (controller->_itemPool.size() < idle) launches.push_back(now);
    idle = controller->_itemPool.size();
  }
  ASSERT_EQ(launches.size(), 5u);
  for (std::size_t i = 1; i < launches.size(); ++i) {
    // The slack of 0.011 covers one step of 0.01 s plus rounding, because times are only seen at
    // step ends.
    EXPECT_GE(launches[i] - launches[i - 1], 0.1f - 0.011f);
    EXPECT_LE(launches[i] - launches[i - 1], 0.2f + 0.011f);
  }
  EXPECT_NEAR(firstArrival, 1.4f, 0.011f);
  // Completion is reported one more gap after the last launch, not together with it.
  EXPECT_GE(completedAt - launches.back(), 0.1f - 0.011f);
  EXPECT_LE(completedAt - launches.back(), 0.2f + 0.011f);
}

TEST_F(FlyingItemTest, CoinHidesOnArrivalAndReturnsAfterItsAliveTime) {
  holder->SetActive(true);
  const Vector3 target{900, 2000, 0};
  controller->StartFlying(1, target, std::nullopt);
  mavo::vfx::IFlyingItem* item = nullptr;
  for (GameObject* child : holder->Children())
    if (child->Name() == "item_0") item = child->GetComponent<mavo::vfx::FlyingCoin>();
  ASSERT_NE(item, nullptr);
  auto* flying = static_cast<mavo::vfx::FlyingCoin*>(item);
  EXPECT_TRUE(item->Active());
  Run(1.35f, 0.05f);
  EXPECT_TRUE(flying->_itemObj->ActiveSelf());
  Run(0.1f, 0.05f);  // 1.45 s
  EXPECT_FALSE(flying->_itemObj->ActiveSelf());
  EXPECT_EQ(flying->Position().XY(), target.XY());
  EXPECT_NEAR(flying->_itemObj.Get() ? RectTransform::Of(flying->_itemObj.Get())->localScale.x : 0, 0.72f, 1e-4);
  // With 1.4 s of flight this brings the return to the pool to 3.0 s, which the checks at 2.95 s
  // and 3.05 s enclose.
  EXPECT_NEAR(item->AliveTime(), 1.6f, 1e-5);
  Run(1.5f, 0.05f);  // 2.95 s
  EXPECT_TRUE(item->Active());
  Run(0.1f, 0.05f);  // 3.05 s
  EXPECT_FALSE(item->Active());
  // Returned items are appended, so this one is now last.
  EXPECT_EQ(controller->_itemPool.back(), item);
}

TEST_F(FlyingItemTest, OffsetFadesOutOverTheLastPoints) {
  const Vector3 offset{10, 20, 0};
  // The leading points take the full offset, the next 0.65 of it, the one before the end 0.65 *
  // 0.3 and the end none. For y = 20 that is 20, 20, 13, 3.9 and 0.
  auto shifted = mavo::vfx::FlyingItemBase::ShiftPath({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}, offset);
  EXPECT_EQ(shifted[0], Vector3(10, 20, 0));
  EXPECT_EQ(shifted[1], Vector3(110, 20, 0));
  EXPECT_NEAR(shifted[2].y, 13, 1e-4);
  EXPECT_NEAR(shifted[3].y, 20 * 0.65f * 0.3f, 1e-4);
  EXPECT_EQ(shifted[4], Vector3(400, 0, 0));
  auto two = mavo::vfx::FlyingItemBase::ShiftPath({{0, 0}, {50, 50}}, offset);
  // With two points the start gets only the first reduction, 10 * 0.65 = 6.5, and the end stays
  // fixed.
  EXPECT_NEAR(two[0].x, 6.5f, 1e-4);
  EXPECT_EQ(two[1], Vector3(50, 50, 0));
}

TEST_F(FlyingItemTest, AutoStartWithoutTargetStartsNothing) {
  // Has to be set before activation, since activating the holder is what triggers the automatic
  // start.
  controller->_autoStart = true;
  holder->SetActive(true);
  engine.Step(0.1f);
  EXPECT_EQ(controller->_itemPool.size(), 20u);
  EXPECT_EQ(ItemsOut(), 0);
}

TEST_F(FlyingItemTest, PathPreviewRunsThroughTheWaypointsWithoutJitter) {
  auto* end = GameObject::Create("End", canvas);
  RectTransform::Of(end)->SetPosition({900, 1800});
  controller->_endObject = end;
  controller->_pathPoint = RectTransform::Of(holder->Find("Path/W1"));
  // A nonzero range would move the waypoint in a real flight; the preview must still show it at
  // (300, 900).
  controller->_pathPointRandomRange = 50;
  auto* preview = holder->AddComponent<mavo::vfx::DrawPath>();
  holder->SetActive(true);
  auto waypoints = preview->Waypoints();
  ASSERT_EQ(waypoints.size(), 3u);
  EXPECT_EQ(waypoints[1].XY(), Vector2(300, 900));
  auto curve = mavo::vfx::DrawPath::CurvePoints(waypoints);
  // Two legs of 15 steps plus the starting point make 31, so indices 0, 15 and 30 fall on the
  // waypoints, found by i / 15.
  ASSERT_EQ(curve.size(), 31u);
  for (int i : {0, 15, 30}) {
    EXPECT_NEAR(curve[i].x, waypoints[i / 15].x, 1e-3) << i;
    EXPECT_NEAR(curve[i].y, waypoints[i / 15].y, 1e-3) << i;
  }
  EXPECT_FLOAT_EQ(preview->MarkerColor().a, 0.35f);
}

}  // namespace
}  // namespace game
