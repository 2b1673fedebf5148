/*
 * Clips one content element to a viewport and moves it by an offset that the wheel, a primary drag
 * or a call changes. These paths end in SetScrollOffset, which stores the offset and marks the
 * tree changed; listeners hear of it later, when OnLayoutPass compares it with the offset last
 * reported. A press registers move and up callbacks on the panel's root, and StopTracking removes
 * them on release, on a new press, on a panel change and on destruction.
 */
#include "engine/ui/elements/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/elements/ElementPanel.h"

namespace engine::elements {

ScrollView::ScrollView(ScrollViewMode mode) : _mode(mode) {
  AddToClassList("scroll-view");
  style.overflow = Overflow::Hidden;
  _content = Add<VisualElement>("content");
  _content->AddToClassList("scroll-view__content");
  for (VisualElement** bar : {&_verticalBar, &_horizontalBar}) {
    *bar = Add<VisualElement>(bar == &_verticalBar ? "vertical-scroller" : "horizontal-scroller");
    (*bar)->AddToClassList("scroll-view__thumb");
    (*bar)->pickingMode = PickingMode::Ignore;
    (*bar)->style.position = Position::Absolute;
    (*bar)->style.backgroundColor = Color{0.35f, 0.42f, 0.55f, 0.45f};
  }
  RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) { OnDown(e); }, TrickleDown::TrickleDown);
  RegisterCallback<WheelEvent>([this](WheelEvent& e) {
    const Vector2 range = ScrollRange();
    Vector2 step = e.delta * wheelStep;
    if (!ScrollsHorizontally()) step.x = 0;
    // In a horizontal-only view a plain vertical wheel still scrolls: the larger y step is moved
    // to x, so a delta of (0, 1) at a wheelStep of 20 scrolls 20 sideways.
    if (!ScrollsVertically()) {
      if (std::fabs(step.y) > std::fabs(step.x)) step.x = step.y;
      step.y = 0;
    }
    const Vector2 before = _offset;
    SetScrollOffset({std::clamp(_offset.x + step.x, 0.0f, range.x), std::clamp(_offset.y + step.y, 0.0f, range.y)});
    // The event is consumed only when the offset moved, so at the end of the range the wheel
    // carries on to an enclosing scroll view.
    if (_offset.x != before.x || _offset.y != before.y) e.StopPropagation();
  });
  WantsLayoutPasses(true);
}

ScrollView::~ScrollView() { StopTracking(); }

void ScrollView::SetMode(ScrollViewMode mode) {
  if (_mode == mode) return;
  _mode = mode;
  detail::MarkTreeChanged();
}

// Only the lower bound is applied here, as the known range may predate a change of the content;
// callbacks wait for the layout pass.
void ScrollView::SetScrollOffset(Vector2 offset) {
  offset.x = std::max(0.0f, offset.x);
  offset.y = std::max(0.0f, offset.y);
  if (offset.x == _offset.x && offset.y == _offset.y) return;
  _offset = offset;
  detail::MarkTreeChanged();
}

Vector2 ScrollView::ScrollRange() const {
  return {std::max(0.0f, _contentSize.x - _viewportSize.x), std::max(0.0f, _contentSize.y - _viewportSize.y)};
}

void ScrollView::ScrollTo(const VisualElement& e) {
  if (!_content->IsAncestorOf(&e)) return;
  const Rect content = _content->worldBound();
  const Rect target = e.worldBound();
  Vector2 offset = _offset;
  // Both bounds move with the scrolling, so their difference is a place in the content. In a view
  // 100 high at offset 50, a row at 140 of height 30 ends at 170, past 150, and the offset becomes
  // 70.
  const float top = target.y - content.y, left = target.x - content.x;
  if (ScrollsVertically()) {
    if (top < offset.y) offset.y = top;
    else if (top + target.height > offset.y + _viewportSize.y) offset.y = top + target.height - _viewportSize.y;
  }
  if (ScrollsHorizontally()) {
    if (left < offset.x) offset.x = left;
    else if (left + target.width > offset.x + _viewportSize.x) offset.x = left + target.width - _viewportSize.x;
  }
  SetScrollOffset(offset);
}

void ScrollView::SetScrollerVisibility(ScrollerVisibility vertical, ScrollerVisibility horizontal) {
  if (_vertical == vertical && _horizontal == horizontal) return;
  _vertical = vertical;
  _horizontal = horizontal;
  detail::MarkTreeChanged();
}

int ScrollView::RegisterScrollChanged(std::function<void(Vector2)> callback) {
  const int id = _nextCallback++;
  _callbacks.emplace_back(id, std::move(callback));
  return id;
}

void ScrollView::UnregisterScrollChanged(int handle) {
  _callbacks.erase(std::remove_if(_callbacks.begin(), _callbacks.end(), [&](const auto& c) { return c.first == handle; }),
                   _callbacks.end());
}

bool ScrollView::OnLayoutPass() {
  NotifyIfMoved();
  return false;
}

void ScrollView::NotifyIfMoved() {
  if (_offset.x == _notifiedOffset.x && _offset.y == _notifiedOffset.y) return;
  // Recorded before the calls, so an offset set by a callback counts as a new move at the next
  // pass. The list is copied because a callback may register or unregister.
  _notifiedOffset = _offset;
  auto callbacks = _callbacks;
  for (auto& [id, fn] : callbacks)
    if (fn) fn(_offset);
}

void ScrollView::OnDown(PointerDownEvent& e) {
  if (e.button != 0 || !panel()) return;
  StopTracking();
  _pointer = e.pointerId;
  _pressAt = e.position;
  _pressOffset = _offset;
  _dragging = false;
  // Listening on the root keeps the drag going when the pointer leaves the view.
  _trackingRoot = &panel()->root();
  _moveHandle = _trackingRoot->RegisterCallback<PointerMoveEvent>([this](PointerMoveEvent& m) { OnMove(m); },
                                                                  TrickleDown::TrickleDown);
  _upHandle = _trackingRoot->RegisterCallback<PointerUpEvent>([this](PointerUpEvent& u) { OnUp(u); },
                                                              TrickleDown::TrickleDown);
}

void ScrollView::OnMove(PointerMoveEvent& e) {
  if (!_pointer || *_pointer != e.pointerId) return;
  const Vector2 delta = e.position - _pressAt;
  if (!_dragging) {
    // A one-axis view measures only its own axis: at a threshold of 6, a move of (20, 4) starts no
    // drag in a vertical view.
    const float along = ScrollsVertically() && !ScrollsHorizontally()   ? std::fabs(delta.y)
                        : !ScrollsVertically() && ScrollsHorizontally() ? std::fabs(delta.x)
                                                                        : std::hypot(delta.x, delta.y);
    if (along < dragThreshold) return;
    const Vector2 range = ScrollRange();
    // With nothing to scroll the press never becomes a drag, so its release is not swallowed.
    if ((ScrollsVertically() ? range.y : 0) <= 0 && (ScrollsHorizontally() ? range.x : 0) <= 0) return;
    _dragging = true;
  }
  const Vector2 range = ScrollRange();
  Vector2 next = _offset;
  // Measured from the press, not from the last move: pressed at y 100 with offset 40, a pointer at
  // 70 gives 40 + 30 = 70.
  if (ScrollsVertically()) next.y = std::clamp(_pressOffset.y - delta.y, 0.0f, range.y);
  if (ScrollsHorizontally()) next.x = std::clamp(_pressOffset.x - delta.x, 0.0f, range.x);
  SetScrollOffset(next);
  e.StopPropagation();
}

void ScrollView::OnUp(PointerUpEvent& e) {
  if (!_pointer || *_pointer != e.pointerId) return;
  // Read first, since StopTracking clears it.
  const bool dragged = _dragging;
  StopTracking();
  if (dragged) e.StopPropagation();  // the release ends the drag; nothing under it is clicked
}

void ScrollView::StopTracking() {
  if (_trackingRoot) {
    _trackingRoot->UnregisterCallback(_moveHandle);
    _trackingRoot->UnregisterCallback(_upHandle);
  }
  _trackingRoot = nullptr;
  _pointer.reset();
  _dragging = false;
}

}  // namespace engine::elements
