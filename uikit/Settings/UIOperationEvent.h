#pragma once
// Relays pointer click, drag and drop on its object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/EventInterfaces.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UIOperationEvent : public engine::Behaviour<UIOperationEvent>,
                         public engine::IPointerClickHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void OnPointerClick(engine::PointerEventData&) override {
    if (OnClickUI) OnClickUI();
  }
  void OnDrag(engine::PointerEventData&) override {
    if (OnDragUI) OnDragUI();
  }
  // The end of a drag on this object is its drop.
  void OnEndDrag(engine::PointerEventData&) override {
    if (OnDropUI) OnDropUI();
  }
  std::function<void()> OnClickUI;
  std::function<void()> OnDragUI;
  std::function<void()> OnDropUI;
};

}  // namespace mavo::ui
