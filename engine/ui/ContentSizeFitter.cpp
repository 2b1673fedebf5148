/*
 * Sets a rectangle's size on each axis from the minimum or preferred size that LayoutUtility
 * reports for it. Enabling only registers the component with LayoutRebuilder; the sizing itself
 * happens in the layout callbacks, one axis per call.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

// Axis 0 is horizontal and 1 is vertical. An unconstrained axis returns before anything is
// written, so its size stays under the control of whatever else sets it.
void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  RectTransform* rect = RectTransform::Of(GetGameObject());
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::OnEnable() { LayoutRebuilder::Register(this); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::Unregister(this); }

void ContentSizeFitter::Describe(ComponentSchema& schema) {
  // One table serves both fields, so the two axes accept the same mode names.
  const std::vector<std::pair<std::string, FitMode>> modes = {
      {"Unconstrained", FitMode::Unconstrained}, {"MinSize", FitMode::MinSize}, {"PreferredSize", FitMode::PreferredSize}};
  schema.Enum("horizontalFit", &ContentSizeFitter::horizontalFit, modes)
      .Enum("verticalFit", &ContentSizeFitter::verticalFit, modes);
}
SPOTDIFF_COMPONENT(ContentSizeFitter, "ContentSizeFitter");

}  // namespace engine
