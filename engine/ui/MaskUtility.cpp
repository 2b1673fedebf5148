#include "engine/ui/MaskUtility.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  float xMin = std::max(a.x, b.x), yMin = std::max(a.y, b.y);
  float xMax = std::min(a.XMax(), b.XMax()), yMax = std::min(a.YMax(), b.YMax());
  if (xMax < xMin) xMax = xMin;
  if (yMax < yMin) yMax = yMin;
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

}  // namespace

namespace MaskUtility {

std::optional<Rect> ClipRectOf(const GameObject* object) {
  if (!object) return std::nullopt;
  std::optional<Rect> clip;
  auto add = [&clip](const Rect& area) { clip = clip ? Intersect(*clip, area) : area; };
  for (const GameObject* p = object->Parent(); p; p = p->Parent()) {
    p->ForEachComponent<Mask>([&](Mask* mask) {
      if (mask->MaskEnabled()) add(mask->WorldClipRect());
    });
    p->ForEachComponent<RectMask2D>([&](RectMask2D* mask) {
      if (mask->IsActiveAndEnabled()) add(mask->WorldClipRect());
    });
  }
  return clip;
}

bool PassesMasks(const GameObject* object, Vector2 screenPoint) {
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
