#pragma once
// Keeps its rectangle at `aspectRatio` (width / height): one side follows the other, or the
// rectangle fits inside or covers its parent, centred on the parent.
#include "engine/scene/Component.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

class ComponentSchema;

class AspectRatioFitter : public Behaviour<AspectRatioFitter>, public ILayoutSelfController {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;

  // Applies the mode now; the layout pass also applies it every frame.
  void UpdateRect();
  void SetLayoutHorizontal() override { UpdateRect(); }
  void SetLayoutVertical() override { UpdateRect(); }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
