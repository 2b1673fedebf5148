#pragma once
// Rect transforms: the placement of a UI object inside its parent's rectangle
// (anchors, pivot, size delta, anchored position), plus local scale and z rotation.
// World space is screen space (pixels, origin bottom left, y up): the canvas root
// sits at the screen centre, scaled by the canvas scaler.
#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ComponentSchema;

class RectTransform : public Behaviour<RectTransform> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};
  Vector3 localScale{1, 1, 1};
  float localEulerZ = 0;  // degrees, counter-clockwise

  // The object's RectTransform, added when missing.
  static RectTransform* Of(GameObject* object);
  RectTransform* ParentRect() const;

  // The rectangle in this object's own space (pivot at the origin).
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().Size(); }
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
  // Stretches over the whole parent rectangle.
  void Stretch();

  // Position of the pivot in the parent's space.
  Vector2 LocalPosition() const;
  void SetLocalPosition(Vector2 position);
  Affine2D LocalMatrix() const;
  Affine2D WorldMatrix() const;
  // World (screen) position of the pivot.
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Vector3 LossyScale() const;
  float EulerZ() const;  // world rotation
  // Corners in world space: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;
  // Bounding box of the world corners.
  Rect WorldRect() const;

  // While one lives (main thread, no transform may change meanwhile), rects and world matrices
  // are computed once per object: a frame's drawing asks for them for every graphic, and each
  // answer walks all the ancestors.
  class FrozenScope {
   public:
    FrozenScope();
    ~FrozenScope();
    FrozenScope(const FrozenScope&) = delete;
    FrozenScope& operator=(const FrozenScope&) = delete;
  };

  // Reparents, keeping the world position, rotation and scale when `worldPositionStays`.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  void SetParent(RectTransform* parent, bool worldPositionStays = true);

 private:
  Rect ComputeRect() const;
  Affine2D ComputeWorldMatrix() const;
  Vector2 ParentRectSize() const;
  Vector2 AnchorReference() const;  // the anchor point the pivot is placed from, in parent space

  // What a FrozenScope remembers, valid while `_rectScope`/`_worldScope` is the current scope's number.
  mutable uint64_t _rectScope = 0;
  mutable uint64_t _worldScope = 0;
  mutable Rect _frozenRect;
  mutable Affine2D _frozenWorld;
};

// Screen-point helpers, as the engine's UI utility offers them.
namespace RectTransformUtility {
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
// The screen point in the rectangle's own space; false when the transform cannot be inverted.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint);
Vector2 WorldToScreenPoint(Vector3 world);
}  // namespace RectTransformUtility

}  // namespace engine
