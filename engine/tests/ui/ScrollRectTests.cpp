/*
 * Drives a vertical scroll view by calling its drag and wheel handlers directly and by stepping
 * the engine. A 1200 unit tall content sits in a 400 unit view, which leaves 800 units of travel.
 * The tests check the limits of that travel, its mapping to a normalised position, the decay of
 * the scroll speed and the elastic return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using namespace engine::ui_test;

namespace {

class WidgetScrollRect : public WidgetTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since it creates the canvas that the rectangles are
    // attached to.
    WidgetTest::SetUp();
    view = Rect("scroll", {400, 400});
    scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    content = Rect("content", {0, 1200}, view->GetGameObject());
    // Anchoring and pivoting the content at the view's top edge makes its y position the distance
    // scrolled: 0 at the top, 800 at the end.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    scroll->content = Ref<RectTransform>(content);
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
  }
  void Drag(Vector2 from, Vector2 to) {
    auto data = Pointer(from);
    scroll->OnBeginDrag(data);
    data.position = to;
    scroll->OnDrag(data);
    scroll->OnEndDrag(data);
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

}  // namespace

TEST_F(WidgetScrollRect, ClampsDragsAtTheEnds) {
  Drag(kCentre, kCentre + Vector2{30, 500});
  ExpectNear(content->anchoredPosition, {0, 500});  // the horizontal part is ignored
  Drag(kCentre, kCentre + Vector2{0, 500});
  ExpectNear(content->anchoredPosition, {0, 800});  // 1200 - 400 shown: no further
  Drag(kCentre, kCentre + Vector2{0, -2000});
  ExpectNear(content->anchoredPosition, {0, 0});
  auto wheel = Pointer(kCentre);
  wheel.scrollDelta = {0, -30};  // towards the user: further down the content
  scroll->OnScroll(wheel);
  ExpectNear(content->anchoredPosition, {0, 30});
}

TEST_F(WidgetScrollRect, NormalisedPositionRoundTrips) {
  const struct {
    // The normalised value counts from the bottom, so y = (1 - value) x 800; for example 0.25
    // gives 600.
    float normalized, contentY;
  } cases[] = {{1, 0}, {0, 800}, {0.25f, 600}, {0.5f, 400}};
  for (const auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(content->anchoredPosition.y, c.contentY, 1e-3f) << c.normalized;
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.normalized, 1e-5f);
  }
  // Content no larger than the view has nowhere to go.
  content->sizeDelta.y = 300;
  content->anchoredPosition.y = 0;
  scroll->SetVerticalNormalizedPosition(0.3f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(WidgetScrollRect, InertiaDeceleratesOnTheFrameClock) {
  std::vector<Vector2> changes;
  scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
  Frames(1);
  scroll->SetVelocity({0, 3000});
  engine.Step(0.1f);
  // The speed is multiplied by 0.135 per second. After 0.1 s, 3000 has dropped to about 2456, and
  // the content moves by this reduced speed, about 246 units.
  float v1 = 3000 * std::pow(0.135f, 0.1f);
  EXPECT_NEAR(scroll->Velocity().y, v1, 0.01f);
  EXPECT_NEAR(content->anchoredPosition.y, v1 * 0.1f, 0.01f);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0].y, 1 - v1 * 0.1f / 800, 1e-4f);
  // Undisturbed, the decaying speed would carry the content well past 800, so the clamp is what
  // ends the movement.
  engine.RunFrames(20, 0.1f);
  EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3f);  // stopped by the end
  // Time scale does not slow the scroll view: it runs on unscaled time.
  content->anchoredPosition.y = 0;
  engine.SetTimeScale(0);
  scroll->SetVelocity({0, 100});
  engine.Step(0.1f);
  EXPECT_GT(content->anchoredPosition.y, 5);
}

TEST_F(WidgetScrollRect, ElasticSpringsBack) {
  scroll->movementType = ScrollRect::MovementType::Elastic;
  Frames(1);
  Drag(kCentre, kCentre + Vector2{0, -200});  // pulled past the top
  EXPECT_LT(content->anchoredPosition.y, 0);
  EXPECT_GT(content->anchoredPosition.y, -200);  // resisted
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
}
