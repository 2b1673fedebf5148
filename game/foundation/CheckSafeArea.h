#pragma once
// Fits a panel's anchors to the screen's safe area, re-applied whenever the area changes.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class RectTransform;
}

namespace game {

class CheckSafeArea : public engine::Behaviour<CheckSafeArea> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  // Off: the lower-left anchor stays at the screen's corner.
  bool IsAdapterBottom = true;
  engine::Ref<engine::RectTransform> Panel;
  engine::Rect LastSafeArea{0, 0, 0, 0};

  void Awake() override;
  void Update() override;
  static engine::Rect GetSafeArea();

 private:
  void Refresh();
  void ApplySafeArea(engine::Rect r);
};

}  // namespace game
