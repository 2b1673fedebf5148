/*
 * Checks how rectangles are placed from anchors, pivot, size and parent transforms, and how those
 * results map to the screen. Most tests share a canvas on a 540 x 960 screen, half the reference
 * size, so canvas lengths are halved in world and screen results. The other tests cover the
 * scaler's factor on its own, inheritance through nested canvas groups, and the caching of layout
 * results inside a frozen scope.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class RectTransformTest : public ::testing::Test {
 protected:
  // DeviceInfo is a shared instance, so it is reset before the size is set here and again in
  // TearDown; otherwise one test's screen would leak into the next.
  void SetUp() override {
    DeviceInfo::Instance().Reset();
    DeviceInfo::Instance().SetScreenSize(540, 960);  // half the reference resolution
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<CanvasScaler>();
    canvas = canvasObject->AddComponent<Canvas>();
    root = RectTransform::Of(canvasObject);
  }
  void TearDown() override { DeviceInfo::Instance().Reset(); }

  // Without a parent the new object goes directly under the canvas root, so its anchors are
  // fractions of the 1080 x 1920 canvas.
  RectTransform* Child(const char* name, GameObject* parent = nullptr) {
    return RectTransform::Of(GameObject::Create(name, parent ? parent : root->GetGameObject()));
  }

  Engine engine;
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
};

// Compares each axis separately with a tolerance of 0.001, since scaled and rotated coordinates
// are rarely exact floats.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

}  // namespace

TEST_F(RectTransformTest, CanvasCoversTheScreenInReferencePixels) {
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  ExpectNear(root->GetRect().Size(), {1080, 1920});
  // The root's position is the middle of the screen in screen pixels, while its own rectangle is
  // measured in reference pixels.
  ExpectNear(root->Position().XY(), {270, 480});
  Rect world = root->WorldRect();
  ExpectNear(world.Min(), {0, 0});
  ExpectNear(world.Max(), {540, 960});
}

// Expand keeps the whole design area on screen: a tall phone shows the full design width and more
// height, a wide tablet the full design height and more width.
TEST(CanvasScalerTest, ExpandKeepsTheWholeReferenceAreaOnEveryScreenShape) {
  CanvasScaler scaler;
  scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  struct Case {
    Vector2 screen;
    Vector2 canvasSize;  // in reference pixels
  } cases[] = {
      {{1080, 1920}, {1080, 1920}},
      {{1080, 2400}, {1080, 2400}},
      {{720, 1280}, {1080, 1920}},
      {{1536, 2048}, {1440, 1920}},
  };
  for (const Case& c : cases) {
    // The factor is the smaller of the two screen-to-reference ratios. For 1536 x 2048 these are
    // about 1.422 and 1.067; dividing by 1.067 gives 1440 x 1920.
    const float factor = scaler.ScaleFactorFor(c.screen);
    ExpectNear(c.screen / factor, c.canvasSize);
  }
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expectedWorld;  // in screen pixels (canvas scale 0.5)
  };
  // Expected rectangles are x, y, width, height from the bottom-left. The centred 200 x 100 box
  // becomes 100 x 50 pixels around (270, 480), so it starts at (220, 455). The horizontal stretch
  // is 1080 - 80 = 1000 units wide, thus 500 pixels with 20 left on each side, and hangs down from
  // y 960 to 910.
  const Case cases[] = {
      // centred 200x100
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {220, 455, 100, 50}},
      // bottom-left corner, pivot at its own corner, moved 10,20
      {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {5, 10, 100, 50}},
      // stretched horizontally with 40 px margins, top edge
      {{0, 1}, {1, 1}, {0.5f, 1}, {-80, 100}, {0, 0}, {20, 910, 500, 50}},
      // full stretch
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
  };
  for (const auto& c : cases) {
    RectTransform* rect = Child("child");
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->sizeDelta = c.sizeDelta;
    rect->anchoredPosition = c.anchoredPosition;
    Rect world = rect->WorldRect();
    ExpectNear(world.Min(), c.expectedWorld.Min());
    ExpectNear(world.Size(), c.expectedWorld.Size());
  }
}

TEST_F(RectTransformTest, OffsetsRoundTripThroughSizeDeltaAndPosition) {
  RectTransform* rect = Child("child");
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetOffsetMin({10, 20});
  rect->SetOffsetMax({-30, -40});
  ExpectNear(rect->offsetMin(), {10, 20});
  ExpectNear(rect->offsetMax(), {-30, -40});
  // Under full stretch the offsets are insets: 10 + 30 come off the width and 20 + 40 off the
  // height. A negative maximum offset pulls that edge inwards.
  ExpectNear(rect->GetRect().Size(), {1080 - 40, 1920 - 60});
}

TEST_F(RectTransformTest, SetParentKeepsTheWorldPlacement) {
  RectTransform* a = Child("a");
  a->anchoredPosition = {300, -200};
  a->localScale = {2, 2, 1};
  a->localEulerZ = 90;
  RectTransform* item = Child("item");
  item->anchoredPosition = {-100, 50};
  Vector2 before = item->Position().XY();
  // The corners are compared as well as the position, because a wrong rotation or scale could
  // leave the pivot in place and still move the corners.
  auto cornersBefore = item->GetWorldCorners();
  item->SetParent(a);
  EXPECT_EQ(item->GetGameObject()->Parent(), a->GetGameObject());
  ExpectNear(item->Position().XY(), before);
  auto cornersAfter = item->GetWorldCorners();
  for (int i = 0; i < 4; ++i) ExpectNear(cornersAfter[i].XY(), cornersBefore[i].XY());
  // To look unchanged under a parent scaled by 2 and turned by 90 degrees, the item must take the
  // inverse as its local values: scale 0.5 and angle -90.
  EXPECT_NEAR(item->localScale.x, 0.5f, 1e-4);
  EXPECT_NEAR(item->localEulerZ, -90, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointsMapIntoRotatedAndScaledRectangles) {
  RectTransform* rect = Child("spin");
  rect->sizeDelta = {200, 100};
  rect->localEulerZ = 90;  // now 100 wide, 200 tall on the canvas
  Vector2 centre = rect->Position().XY();
  // On screen the turned rectangle reaches 50 pixels up and down from its centre but only 25 to
  // each side, so the same 45 pixel offset is inside vertically and outside horizontally.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rect, centre + Vector2{0, 45}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rect, centre + Vector2{45, 0}));
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, centre + Vector2{0, 25}, local));
  ExpectNear(local, {50, 0});  // 25 screen px = 50 canvas px along the rotated x axis
}

TEST(CanvasGroupRules, AlphaMultipliesAndLocksHoldUnlessIgnored) {
  Engine engine;
  auto* outer = GameObject::Create("outer");
  auto* middle = GameObject::Create("middle", outer);
  auto* inner = GameObject::Create("inner", middle);
  auto* a = outer->AddComponent<CanvasGroup>();
  auto* b = middle->AddComponent<CanvasGroup>();
  a->alpha = 0.5f;
  b->alpha = 0.5f;
  // The object has no group itself; the groups of its ancestors multiply, 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
  a->interactable = false;
  EXPECT_FALSE(CanvasGroup::IsInteractable(inner));
  // Ignoring parents cuts the walk at the middle group: the outer lock no longer reaches the inner
  // object, and only the middle alpha of 0.5 counts.
  b->ignoreParentGroups = true;
  EXPECT_TRUE(CanvasGroup::IsInteractable(inner));
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
  a->blocksRaycasts = false;
  EXPECT_TRUE(CanvasGroup::BlocksRaycasts(inner));
  EXPECT_FALSE(CanvasGroup::BlocksRaycasts(outer));
}

namespace {

// A frozen scope answers from what it worked out first, and only while it (or an outer one) lives:
// a transform moved after it ends is seen, also by the next scope.
TEST_F(RectTransformTest, FrozenScopeRemembersOnlyWhileItLives) {
  RectTransform* parent = Child("Parent");
  RectTransform* child = Child("Child", parent->GetGameObject());
  parent->sizeDelta = {200, 100};
  child->anchorMin = {0, 0};
  child->anchorMax = {1, 1};
  child->sizeDelta = {0, 0};
  // Taken before any scope exists, as the reference for the moves below.
  const Vector2 before = child->WorldMatrix().Apply({0, 0});
  {
    const RectTransform::FrozenScope outer;
    // This first read fixes the width for the scope. The child is stretched with no size delta, so
    // it has its parent's 200.
    EXPECT_EQ(child->GetRect().width, 200);
    {
      const RectTransform::FrozenScope inner;
      parent->anchoredPosition = {30, 0};
      parent->sizeDelta = {400, 100};
    }
    EXPECT_EQ(child->GetRect().width, 200) << "the outer scope still lives";
  }
  EXPECT_EQ(child->GetRect().width, 400);
  // The 30 canvas units are multiplied by the root's world scale, giving 15 pixels on this
  // half-size screen.
  EXPECT_EQ(child->WorldMatrix().Apply({0, 0}).x, before.x + 30 * root->LossyScale().x);
  const RectTransform::FrozenScope next;
  EXPECT_EQ(child->GetRect().width, 400) << "a new scope starts afresh";
  parent->anchoredPosition = {0, 0};
  // The matrix is first asked for in this scope after the parent has moved back, so it shows the
  // move; only answers already worked out are held.
  EXPECT_EQ(child->WorldMatrix().Apply({0, 0}).x, before.x);
}

}  // namespace
