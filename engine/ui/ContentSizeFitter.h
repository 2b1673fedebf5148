#pragma once
// Sizes its own rectangle to the minimum or preferred size of its content (a text's measured
// size, a layout group's total), per axis.
#include "engine/scene/Component.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

class ComponentSchema;

class ContentSizeFitter : public Behaviour<ContentSizeFitter>, public ILayoutSelfController {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit(int axis);
};

}  // namespace engine
