/*
 * Follows one pointer at a time through down, move and up handlers that share _dragging,
 * _activePointerId, hasMoved and the start values taken at the press. The down handler stays on
 * the target while the manipulator is attached; the move and up handlers are added at a press and
 * removed at its release, at the next press or on detach. Each accepted move computes the position
 * afresh from the press and writes it to the inline left and top.
 */
#include "uikit/UIToolkit/DragManipulator.h"

#include <cmath>

#include "engine/ui/elements/ElementPanel.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace mavo::ui::toolkit {

using namespace engine::elements;

namespace {
// Stands in when the caller gives no padding provider; the static lives until program exit, so the
// returned reference stays valid.
const DragManipulator::FloatProvider& DefaultPadding() {
  static const DragManipulator::FloatProvider provider = [] { return 12.0f; };
  return provider;
}
}  // namespace

DragManipulator::DragManipulator(VisualElement* target, RectProvider boundsProvider,
                                 FloatProvider minVisibleWidthProvider, FloatProvider minVisibleHeightProvider,
                                 FloatProvider paddingProvider, std::string draggingClassName,
                                 std::function<void(bool)> dragEnded, std::function<void()> dragStarted,
                                 std::function<void()> tapped)
    : _element(target),
      _boundsProvider(std::move(boundsProvider)),
      _minVisibleWidthProvider(std::move(minVisibleWidthProvider)),
      _minVisibleHeightProvider(std::move(minVisibleHeightProvider)),
      _paddingProvider(paddingProvider ? std::move(paddingProvider) : DefaultPadding()),
      _dragEnded(std::move(dragEnded)),
      _dragStarted(std::move(dragStarted)),
      _tapped(std::move(tapped)) {
  // The checks read the members because the parameters have already been moved from. The class
  // name and the three notification callbacks are optional and are tested before use.
  if (!_element) throw ArgumentNullError("target");
  if (!_boundsProvider) throw ArgumentNullError("boundsProvider");
  if (!_minVisibleWidthProvider) throw ArgumentNullError("minVisibleWidthProvider");
  if (!_minVisibleHeightProvider) throw ArgumentNullError("minVisibleHeightProvider");
  if (!IsBlank(draggingClassName)) _draggingClassName = std::move(draggingClassName);
}

DragManipulator::~DragManipulator() = default;

void DragManipulator::RegisterCallbacksOnTarget() {
  _downHandle = target()->RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) { OnPointerDown(e); },
                                                             TrickleDown::TrickleDown);
}

void DragManipulator::UnregisterCallbacksFromTarget() {
  target()->UnregisterCallback(_downHandle);
  UnregisterTrackingCallbacks();
}

void DragManipulator::OnPointerDown(PointerDownEvent& e) {
  const bool primary = e.button == 0 || (e.pressedButtons & 1) != 0;
  if (!primary) return;
  // A new press takes over from an unfinished one; without this, its handles would be overwritten
  // and the old callbacks could no longer be removed.
  UnregisterTrackingCallbacks();
  _dragging = true;
  _activePointerId = e.pointerId;
  hasMoved = false;
  SetDraggingVisual(false);
  _startPointer = e.position;
  // An explicit inline length is read as laid out; otherwise the stored number (0 when unset).
  const engine::Rect laid = _element->layout();
  _startPosition = {_element->style.left ? laid.x : 0.0f, _element->style.top ? laid.y : 0.0f};
  // Fires at the press, before the threshold is tested, so a press that ends as a tap reports it
  // too.
  if (_dragStarted) _dragStarted();
  RegisterTrackingCallbacks();
  e.StopPropagation();
  e.PreventDefault();
}

void DragManipulator::OnPointerMove(PointerMoveEvent& e) {
  if (!_dragging || !_activePointerId || *_activePointerId != e.pointerId) return;
  const engine::Vector2 delta = e.position - _startPointer;
  engine::Rect laid = _element->layout();
  engine::Vector2 size = laid.Size();
  // A practically zero layout size falls back to the resolved style, because the clamp needs a
  // real size.
  if (size.x * size.x + size.y * size.y < 9.9999994e-11f) {
    const ResolvedStyle rs = _element->resolvedStyle();
    size = {rs.width.value_or(0), rs.height.value_or(0)};
  }
  if (!hasMoved) {
    // Only a distance strictly below the threshold is ignored: with the default 5, a delta of (3,
    // 4) has length 5 and starts the drag. Once hasMoved is set, moving back towards the start
    // doesn't end it.
    if (std::sqrt(delta.x * delta.x + delta.y * delta.y) < dragThreshold) return;
    hasMoved = true;
    SetDraggingVisual(true);
  }
  // The providers are asked on every move, so bounds or limits that change during a drag take
  // effect at the next move.
  const engine::Rect bounds = _boundsProvider();
  const float minWidth = _minVisibleWidthProvider();
  const float minHeight = _minVisibleHeightProvider();
  const float padding = _paddingProvider();
  // Start plus total delta is clamped, not the last placed position, so overshoot past an edge
  // isn't lost and the element stays aligned with the pointer on the way back.
  const engine::Rect placed = SafeAreaClamp::ClampRect(
      bounds, {_startPosition.x + delta.x, _startPosition.y + delta.y, size.x, size.y}, {minWidth, minHeight}, padding,
      false);
  _element->style.left = placed.x;
  _element->style.top = placed.y;
  e.StopPropagation();
}

void DragManipulator::OnPointerUp(PointerUpEvent& e) {
  if (!_dragging || !_activePointerId || *_activePointerId != e.pointerId) return;
  // Kept before the reset below, since it decides between drag end and tap; the callbacks then run
  // with the drag state already cleared.
  const bool moved = hasMoved;
  _dragging = false;
  hasMoved = false;
  _activePointerId.reset();
  SetDraggingVisual(false);
  UnregisterTrackingCallbacks();
  if (moved) {
    if (_dragEnded) _dragEnded(true);
  } else if (_tapped) {
    _tapped();
  }
  e.StopPropagation();
  e.PreventDefault();
}

void DragManipulator::RegisterTrackingCallbacks() {
  if (!_element->panel()) return;
  // Tracking on the root lets the drag go on when the pointer leaves the element. The root is
  // remembered so that removal uses the same one even if the element's panel changes.
  _trackingRoot = &_element->panel()->root();
  _moveHandle = _trackingRoot->RegisterCallback<PointerMoveEvent>([this](PointerMoveEvent& e) { OnPointerMove(e); },
                                                                  TrickleDown::TrickleDown);
  _upHandle = _trackingRoot->RegisterCallback<PointerUpEvent>([this](PointerUpEvent& e) { OnPointerUp(e); },
                                                              TrickleDown::TrickleDown);
}

void DragManipulator::UnregisterTrackingCallbacks() {
  if (!_trackingRoot) return;
  _trackingRoot->UnregisterCallback(_moveHandle);
  _trackingRoot->UnregisterCallback(_upHandle);
  _trackingRoot = nullptr;
}

void DragManipulator::SetDraggingVisual(bool on) {
  if (_draggingClassName) _element->EnableInClassList(*_draggingClassName, on);
}

}  // namespace mavo::ui::toolkit
