/*
 * Applies the fitter's modes in turn to a child of a 400 by 200 parent and checks the size after a
 * forced layout pass.
 */
#include <gtest/gtest.h>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/LayoutRebuilder.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetLayout = WidgetTest;

TEST_F(WidgetLayout, AspectRatioFitterModes) {
  auto* parent = Rect("parent", {400, 200});
  auto* child = Rect("child", {300, 50}, parent->GetGameObject());
  auto* fitter = child->GetGameObject()->AddComponent<AspectRatioFitter>();
  // Ratio is width over height. The cases share one child, so order matters: the second takes its
  // height of 150 from the first and gets 150 * 0.5 = 75 as width. At ratio 1, fitting uses the
  // parent's shorter side, 200, while enveloping uses the longer, 400.
  const struct {
    AspectRatioFitter::AspectMode mode;
    float ratio;
    Vector2 size;
  } cases[] = {
      {AspectRatioFitter::AspectMode::WidthControlsHeight, 2, {300, 150}},
      {AspectRatioFitter::AspectMode::HeightControlsWidth, 0.5f, {75, 150}},
      {AspectRatioFitter::AspectMode::FitInParent, 1, {200, 200}},
      {AspectRatioFitter::AspectMode::EnvelopeParent, 1, {400, 400}},
      {AspectRatioFitter::AspectMode::FitInParent, 4, {400, 100}},
      {AspectRatioFitter::AspectMode::EnvelopeParent, 4, {800, 200}},
  };
  for (const auto& c : cases) {
    fitter->aspectMode = c.mode;
    fitter->aspectRatio = c.ratio;
    // The new settings are laid out at once, without waiting for a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    ExpectNear(child->Size(), c.size);
    if (c.mode == AspectRatioFitter::AspectMode::FitInParent || c.mode == AspectRatioFitter::AspectMode::EnvelopeParent)
      ExpectNear(child->Position().XY(), parent->Position().XY());  // centred on the parent
  }
}
