#pragma once
// Drag-or-tap on one element: a primary press starts tracking on the panel's root, a move of at
// least the threshold turns it into a drag that keeps the element inside the bounds, and the
// release reports a drag end or a tap.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/elements/VisualElement.h"

namespace mavo::ui::toolkit {

class DragManipulator : public engine::elements::Manipulator {
 public:
  using RectProvider = std::function<engine::Rect()>;
  using FloatProvider = std::function<float()>;
  DragManipulator(engine::elements::VisualElement* target, RectProvider boundsProvider,
                  FloatProvider minVisibleWidthProvider, FloatProvider minVisibleHeightProvider,
                  FloatProvider paddingProvider = {}, std::string draggingClassName = {},
                  std::function<void(bool)> dragEnded = {}, std::function<void()> dragStarted = {},
                  std::function<void()> tapped = {});
  ~DragManipulator() override;
  // Builds one and attaches it to its target.
  template <class... A>
  static std::shared_ptr<DragManipulator> Create(engine::elements::VisualElement* target, A&&... args) {
    auto made = std::make_shared<DragManipulator>(target, std::forward<A>(args)...);
    target->AddManipulator(made);
    return made;
  }

  float dragThreshold = 5;
  bool hasMoved = false;
  bool IsDragging() const { return _dragging; }
  engine::elements::VisualElement* Element() const { return _element; }

 protected:
  void RegisterCallbacksOnTarget() override;
  void UnregisterCallbacksFromTarget() override;

 private:
  void OnPointerDown(engine::elements::PointerDownEvent& e);
  void OnPointerMove(engine::elements::PointerMoveEvent& e);
  void OnPointerUp(engine::elements::PointerUpEvent& e);
  void RegisterTrackingCallbacks();
  void UnregisterTrackingCallbacks();
  void SetDraggingVisual(bool on);

  engine::elements::VisualElement* _element;
  RectProvider _boundsProvider;
  FloatProvider _minVisibleWidthProvider, _minVisibleHeightProvider, _paddingProvider;
  std::optional<std::string> _draggingClassName;
  std::function<void(bool)> _dragEnded;
  std::function<void()> _dragStarted, _tapped;
  engine::Vector2 _startPointer, _startPosition;
  engine::elements::VisualElement* _trackingRoot = nullptr;
  int _moveHandle = 0, _upHandle = 0, _downHandle = 0;
  std::optional<int> _activePointerId;
  bool _dragging = false;
};

}  // namespace mavo::ui::toolkit
