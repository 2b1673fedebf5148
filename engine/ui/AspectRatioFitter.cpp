/*
 * Resizes a rectangle so its width divided by its height equals a set ratio. Enabling the
 * component registers it with LayoutRebuilder and applies the ratio at once; after that, both
 * layout callbacks run the same UpdateRect. That method either derives one side from the other or
 * stretches the rectangle over its parent and corrects one axis.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void AspectRatioFitter::UpdateRect() {
  // Written as a negated comparison so that NaN is refused along with zero and negative ratios;
  // the ratio is a divisor below.
  if (aspectMode == AspectMode::None || !(aspectRatio > 0) || !std::isfinite(aspectRatio)) return;
  RectTransform* rect = RectTransform::Of(GetGameObject());
  RectTransform* parent = rect->ParentRect();
  Vector2 parentSize = parent ? parent->GetRect().Size() : Vector2{0, 0};
  switch (aspectMode) {
    case AspectMode::HeightControlsWidth:
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->GetRect().height * aspectRatio);
      break;
    case AspectMode::WidthControlsHeight:
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->GetRect().width / aspectRatio);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
      // size, so zero matches the parent exactly and only one axis needs correcting.
      rect->anchorMin = {0, 0};
      rect->anchorMax = {1, 1};
      rect->anchoredPosition = {0, 0};
      rect->sizeDelta = {0, 0};
      // The parent is wider than the ratio: fitting keeps the full height, enveloping the full width.
      bool parentWider = parentSize.y * aspectRatio < parentSize.x;
      // For a 400x300 parent and ratio 1, fitting sets sizeDelta.x to 300 - 400 = -100, giving
      // 300x300; enveloping sets sizeDelta.y to 400 - 300 = 100, giving 400x400.
      if (parentWider != (aspectMode == AspectMode::FitInParent)) {
        rect->sizeDelta.y = parentSize.x / aspectRatio - parentSize.y;
      } else {
        rect->sizeDelta.x = parentSize.y * aspectRatio - parentSize.x;
      }
      break;
    }
    case AspectMode::None:
      break;
  }
}

void AspectRatioFitter::OnEnable() {
  LayoutRebuilder::Register(this);
  UpdateRect();
}

void AspectRatioFitter::OnDisable() { LayoutRebuilder::Unregister(this); }

void AspectRatioFitter::Describe(ComponentSchema& schema) {
  schema
      .Enum("aspectMode", &AspectRatioFitter::aspectMode,
            {{"None", AspectMode::None},
             {"WidthControlsHeight", AspectMode::WidthControlsHeight},
             {"HeightControlsWidth", AspectMode::HeightControlsWidth},
             {"FitInParent", AspectMode::FitInParent},
             {"EnvelopeParent", AspectMode::EnvelopeParent}})
      .Field("aspectRatio", &AspectRatioFitter::aspectRatio);
}
SPOTDIFF_COMPONENT(AspectRatioFitter, "AspectRatioFitter");

}  // namespace engine
