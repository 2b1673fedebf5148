#pragma once
// Moves a content rectangle inside a viewport by dragging and the scroll wheel, with inertia
// after a fling and, at the ends, a hard stop (Clamped), a spring back (Elastic) or no limit.
// The content is expected as a child of the viewport, unrotated and unscaled against it.
// Motion runs on the unscaled frame clock in LateUpdate.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class RectTransform;

class ScrollRect : public Behaviour<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the scroll rect's own rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds the spring takes back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1;
  // Runs in the frame the content or the bounds moved, with the normalised position.
  UIEvent<Vector2> onValueChanged;

  Vector2 Velocity() const { return _velocity; }
  void SetVelocity(Vector2 velocity) { _velocity = velocity; }
  void StopMovement() { _velocity = {0, 0}; }
  bool IsDragging() const { return _dragging; }

  // 0 at the left / bottom end, 1 at the right / top end. With content no larger than the view
  // the reading is 0 or 1 by which side the content sticks out. Setting moves the content at once.
  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 value);
  float HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 0); }
  float VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 1); }

  RectTransform* ViewRect() const;
  // In the viewport's own space; the content's box is at least the view's size (placed by the content's pivot).
  Rect ViewBounds() const;
  Rect ContentBounds() const;
  // Moves the content along the enabled axes.
  void SetContentAnchoredPosition(Vector2 position);

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  // Positive y is the wheel turned away from the user: the view moves towards the top.
  void OnScroll(PointerEventData& data) override;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    Rect view;
    Rect content;
  };
  Bounds ComputeBounds() const;
  Vector2 CalculateOffset(const Bounds& bounds, Vector2 delta) const;
  float NormalizedOnAxis(int axis) const;
  void SetNormalizedOnAxis(float value, int axis);
  static bool IsPrimary(const PointerEventData& data) { return data.pointerId >= -1; }

  Vector2 _velocity;
  bool _dragging = false;
  bool _scrolling = false;
  Vector2 _pointerStartLocal;
  Vector2 _contentStartPosition;
  bool _hasPrev = false;
  Vector2 _prevPosition;
  Rect _prevView;
  Rect _prevContent;
};

}  // namespace engine
