#pragma once
// What masks above an object mean for drawing and pointer hits. Masks on the object itself do
// not clip it (a mask's own graphic is drawn whole); masks on every ancestor do.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

namespace MaskUtility {
// An intersection of mask areas built up one mask at a time. Kept as edges, so the result is the
// same whichever order the masks are added in (a walk from the object up, or the draw walk down).
struct ClipBounds {
  bool any = false;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  void Add(const Rect& area);
  std::optional<Rect> ToRect() const;
};
// Adds the areas of the object's own active masks: what its children are clipped by besides the
// masks above it.
void AddOwnMasks(const GameObject* object, ClipBounds& bounds);
// The screen rectangle the object is drawn inside: the intersection of the areas of the active
// Mask and RectMask2D components above it (a zero-size rectangle when they do not overlap), or
// nothing when no mask is above it. Rotated masks clip to their bounding box.
std::optional<Rect> ClipRectOf(const GameObject* object);
// False when a mask above the object leaves the point out. The raycaster gets the same answer from the
// masks themselves, as raycast filters of the objects below them.
bool PassesMasks(const GameObject* object, Vector2 screenPoint);
}  // namespace MaskUtility

}  // namespace engine
