/*
 * Turns drags, wheel steps and leftover velocity into changes of the content's anchoredPosition.
 * Bounds are measured in the view's own space, and CalculateOffset tells how far the content must
 * go back to close a gap at an end; movementType decides whether it stops, resists or springs
 * there. Drag events only place the content, while LateUpdate measures the speed from that
 * placement, runs the fling and spring once the drag ends, and reports changes. For this it keeps
 * the last position and bounds.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/SmoothDamp.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

namespace {

constexpr float kTolerance = 0.001f;

// How far content dragged past its end moves: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Levels off towards viewSize: 100 past the end of a 200 view gives (1 - 1 / 1.275) * 200, about
  // 43.
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

Rect BoundingBox(const Affine2D& m, const Rect& r) {
  Vector2 corners[4] = {m.Apply(r.Min()), m.Apply({r.x, r.YMax()}), m.Apply(r.Max()), m.Apply({r.XMax(), r.y})};
  float xMin = corners[0].x, xMax = xMin, yMin = corners[0].y, yMax = yMin;
  for (Vector2 c : corners) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
    yMin = std::min(yMin, c.y);
    yMax = std::max(yMax, c.y);
  }
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ComputeBounds() const {
  Bounds b;
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (!view) return b;
  b.view = view->GetRect();
  if (!c) return b;
  Affine2D toView = view->WorldMatrix().Inverse() * c->WorldMatrix();
  Rect box = BoundingBox(toView, c->GetRect());
  // Content smaller than the view counts as view-sized, placed by its pivot: it then rests
  // at the top for a top pivot, at the left for a left pivot.
  for (int axis = 0; axis < 2; ++axis) {
    float viewSize = axis == 0 ? b.view.width : b.view.height;
    float size = axis == 0 ? box.width : box.height;
    float excess = viewSize - size;
    if (excess <= 0) continue;
    float pivot = axis == 0 ? c->pivot.x : c->pivot.y;
    // Spreads the missing size by the pivot. A box 100 high with pivot 1 in a 400 high view has
    // excess 300, so the centre moves down by 150 and the padded box keeps its top edge.
    float centre = (axis == 0 ? box.x : box.y) + size / 2 - excess * (pivot - 0.5f);
    if (axis == 0) {
      box.x = centre - viewSize / 2;
      box.width = viewSize;
    } else {
      box.y = centre - viewSize / 2;
      box.height = viewSize;
    }
  }
  b.content = box;
  return b;
}

Rect ScrollRect::ViewBounds() const { return ComputeBounds().view; }
Rect ScrollRect::ContentBounds() const { return ComputeBounds().content; }

Vector2 ScrollRect::CalculateOffset(const Bounds& b, Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  if (horizontal) {
    // The offset is what must be added to close a gap after moving by delta. With the view at 0 to
    // 200 and content at 0 to 500, a delta of 30 opens a gap on the left and gives -30. The padded
    // content is no smaller than the view, so a gap opens at one end only.
    float minOffset = b.view.x - (b.content.x + delta.x);
    float maxOffset = b.view.XMax() - (b.content.XMax() + delta.x);
    if (minOffset < -kTolerance) {
      offset.x = minOffset;
    } else if (maxOffset > kTolerance) {
      offset.x = maxOffset;
    }
  }
  if (vertical) {
    float minOffset = b.view.y - (b.content.y + delta.y);
    float maxOffset = b.view.YMax() - (b.content.YMax() + delta.y);
    if (maxOffset > kTolerance) {
      offset.y = maxOffset;
    } else if (minOffset < -kTolerance) {
      offset.y = minOffset;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
  Bounds b = ComputeBounds();
  float contentSize = axis == 0 ? b.content.width : b.content.height;
  float viewSize = axis == 0 ? b.view.width : b.view.height;
  float viewMin = axis == 0 ? b.view.x : b.view.y;
  float contentMin = axis == 0 ? b.content.x : b.content.y;
  if (contentSize <= viewSize || Approximately(contentSize, viewSize)) return viewMin > contentMin ? 1.0f : 0.0f;
  // A view starting at 0 and 200 wide over content starting at -75 and 500 wide reads 75 / 300 =
  // 0.25. Content pulled past an end reads below 0 or above 1.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c || std::isnan(value)) return;
  Bounds b = ComputeBounds();
  float hidden = axis == 0 ? b.content.width - b.view.width : b.content.height - b.view.height;
  float viewMin = axis == 0 ? b.view.x : b.view.y;
  float contentMin = axis == 0 ? b.content.x : b.content.y;
  float wantedMin = viewMin - value * hidden;
  float& current = axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y;
  // Adds a distance measured in view space straight to anchoredPosition, which relies on the
  // content being unscaled and unrotated against the view. The axis moves even when scrolling on
  // it is switched off.
  float next = current + wantedMin - contentMin;
  if (std::fabs(current - next) > 0.01f) {
    current = next;
    (axis == 0 ? _velocity.x : _velocity.y) = 0;
  }
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedOnAxis(value.x, 0);
  SetNormalizedOnAxis(value.y, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (IsPrimary(data)) _velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsPrimary(data) || !IsActiveAndEnabled() || !content.Get()) return;
  // Fallback for a failed conversion, which writes nothing.
  _pointerStartLocal = {0, 0};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), data.position, _pointerStartLocal);
  _contentStartPosition = content->anchoredPosition;
  _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!_dragging || !IsPrimary(data) || !IsActiveAndEnabled() || !content.Get()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), data.position, local)) return;
  Bounds b = ComputeBounds();
  // Measured from the start of the drag rather than the last event, so the resistance does not add
  // up from event to event.
  Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
  Vector2 offset = CalculateOffset(b, position - content->anchoredPosition);
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The offset has just brought the content flush with its end; taking the smaller rubber
    // distance off lets it stand a little past it.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (IsPrimary(data)) _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!IsActiveAndEnabled() || !content.Get()) return;
  Vector2 delta = data.scrollDelta;
  delta.y = -delta.y;
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // LateUpdate triples the spring time while this is set, so content scrolled past its end returns
  // more gently.
  _scrolling = true;
  Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped)
    position += CalculateOffset(ComputeBounds(), position - content->anchoredPosition);
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  Engine* engine = Engine::TryCurrent();
  // Without an engine the step is 0: motion is skipped, but changes are still reported below.
  float dt = engine ? engine->Time().unscaledDeltaTime : 0.0f;
  Bounds b = ComputeBounds();
  Vector2 offset = CalculateOffset(b, {0, 0});
  if (dt > 0) {
    if (!_dragging && (offset != Vector2{0, 0} || _velocity != Vector2{0, 0})) {
      Vector2 position = c->anchoredPosition;
      for (int axis = 0; axis < 2; ++axis) {
        float& p = AxisOf(position, axis);
        float& v = AxisOf(_velocity, axis);
        float o = axis == 0 ? offset.x : offset.y;
        if (movementType == MovementType::Elastic && o != 0) {
          float smoothTime = _scrolling ? elasticity * 3 : elasticity;
          p = SmoothDamp(p, p + o, v, smoothTime, dt);
          if (std::fabs(v) < 1) v = 0;
        } else if (inertia) {
          // The exponent makes the loss independent of frame rate: at 0.135, half a second keeps
          // about 0.37 of the speed however it is split into frames.
          v *= std::pow(decelerationRate, dt);
          if (std::fabs(v) < 1) v = 0;
          p += v * dt;
        } else {
          v = 0;
        }
      }
      if (movementType == MovementType::Clamped) position += CalculateOffset(b, position - c->anchoredPosition);
      SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && _hasPrev) {
      Vector2 measured = (c->anchoredPosition - _prevPosition) / dt;
      // The blend smooths jumps between frames: a 0.02 s frame takes a fifth of the new reading. A
      // pointer held still measures 0, so the fling fades before release.
      _velocity = Vector2::Lerp(_velocity, measured, std::min(1.0f, dt * 10));
    }
  }
  b = ComputeBounds();
  if (!_hasPrev || b.view != _prevView || b.content != _prevContent || c->anchoredPosition != _prevPosition) {
    // The first pass only records a starting point. Values are stored before Invoke, so a listener
    // that moves the content is noticed in the next LateUpdate.
    bool first = !_hasPrev;
    _hasPrev = true;
    _prevView = b.view;
    _prevContent = b.content;
    _prevPosition = c->anchoredPosition;
    if (!first) onValueChanged.Invoke(NormalizedPosition());
  }
  _scrolling = false;
}

void ScrollRect::OnDisable() {
  _dragging = false;
  _velocity = {0, 0};
}

void ScrollRect::Describe(ComponentSchema& schema) {
  schema.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Enum("movementType", &ScrollRect::movementType,
            {{"Unrestricted", MovementType::Unrestricted},
             {"Elastic", MovementType::Elastic},
             {"Clamped", MovementType::Clamped}})
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}
SPOTDIFF_COMPONENT(ScrollRect, "ScrollRect");

}  // namespace engine
