/*
 * Walks from an object's parent up to the root and combines the masks met on the way. ClipRectOf
 * gathers their areas in a ClipBounds and returns the intersection, while PassesMasks tests one
 * point against each mask and stops at the first that excludes it. Both skip masks that are not in
 * effect.
 */
#include "engine/ui/MaskUtility.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

namespace MaskUtility {

void ClipBounds::Add(const Rect& area) {
  if (!any) {
    // The first area replaces the zero defaults; intersecting with those would collapse the
    // result.
    any = true;
    xMin = area.x;
    yMin = area.y;
    xMax = area.XMax();
    yMax = area.YMax();
  } else {
    xMin = std::max(xMin, area.x);
    yMin = std::max(yMin, area.y);
    xMax = std::min(xMax, area.XMax());
    yMax = std::min(yMax, area.YMax());
  }
  // Disjoint areas leave a zero-size rectangle; once empty it stays empty, in any order.
  xMax = std::max(xMax, xMin);
  // Areas spanning y 0..10 and 20..30 give yMin 20 and yMax 10; yMax is then raised to 20, a
  // height of 0.
  yMax = std::max(yMax, yMin);
}

std::optional<Rect> ClipBounds::ToRect() const {
  if (!any) return std::nullopt;
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

void AddOwnMasks(const GameObject* object, ClipBounds& bounds) {
  object->ForEachComponent<Mask>([&](Mask* mask) {
    if (mask->MaskEnabled()) bounds.Add(mask->WorldClipRect());
  });
  object->ForEachComponent<RectMask2D>([&](RectMask2D* mask) {
    if (mask->IsActiveAndEnabled()) bounds.Add(mask->WorldClipRect());
  });
}

std::optional<Rect> ClipRectOf(const GameObject* object) {
  if (!object) return std::nullopt;
  ClipBounds bounds;
  for (const GameObject* p = object->Parent(); p; p = p->Parent()) AddOwnMasks(p, bounds);
  return bounds.ToRect();
}

bool PassesMasks(const GameObject* object, Vector2 screenPoint) {
  // A null object fails here, though ClipRectOf treats it like an unmasked one.
  if (!object) return false;
  for (const GameObject* p = object->Parent(); p; p = p->Parent()) {
    for (auto* mask : p->GetComponents<Mask>())
      if (mask->MaskEnabled() && !mask->ContainsScreenPoint(screenPoint)) return false;
    for (auto* mask : p->GetComponents<RectMask2D>())
      if (mask->IsActiveAndEnabled() && !mask->ContainsScreenPoint(screenPoint)) return false;
  }
  return true;
}

}  // namespace MaskUtility

}  // namespace engine
