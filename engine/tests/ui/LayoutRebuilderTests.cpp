/*
 * Checks that stepping the engine lays out a vertical group with no explicit rebuild call, so that
 * a changed field shows after the next frame.
 */
#include <gtest/gtest.h>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetLayout = WidgetTest;

TEST_F(WidgetLayout, RebuildsEveryFrameBeforeDrawing) {
  auto* panel = Rect("panel", {300, 500});
  panel->GetGameObject()->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
  auto* first = Rect("first", {10, 10}, panel->GetGameObject());
  auto* element = first->GetGameObject()->AddComponent<LayoutElement>();
  element->preferredHeight = 50;
  auto* second = Rect("second", {10, 10}, panel->GetGameObject());
  engine.Step(0.016f);
  ExpectNear(TopLeftIn(second, panel), {0, 50});
  element->preferredHeight = 80;  // a plain field change, picked up by the next frame
  engine.Step(0.016f);
  ExpectNear(TopLeftIn(second, panel), {0, 80});
  // With the group disabled nothing moves the children, so the second stays at 80 although the
  // first now asks for 10.
  panel->GetGameObject()->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
  element->preferredHeight = 10;
  engine.Step(0.016f);
  ExpectNear(TopLeftIn(second, panel), {0, 80});
}
