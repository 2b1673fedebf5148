#pragma once
// Which UI graphics lie under a screen point, top-most first.
//
// Drawing order, which the raycast reverses: root canvases (the first canvas on each path from a
// scene root) in ascending sortingOrder, ties in scene order, as Canvas::RootCanvasesInDrawOrder
// gives them; a nested canvas with overrideSorting forms a layer of its own, placed among the
// others by its sortingOrder (on a tie, right after the root canvas it sits in); inside a layer,
// objects draw in hierarchy order, so later siblings and deeper children are on top. A canvas
// whose component is disabled hides its subtree.
//
// A graphic is hit when it is active and enabled, a raycast target, the point lies in its
// rectangle and Graphic::Raycast accepts it (overrides may narrow the hit, never widen it),
// every CanvasGroup above lets raycasts through, and every ICanvasRaycastFilter on it or its
// ancestors accepts the point. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  int sortingOrder = 0;  // of the graphic's canvas layer
  int index = 0;         // 0 for the top-most result
};

class UiRaycaster {
 public:
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  // The object of the top-most hit, or null.
  static GameObject* RaycastTop(Vector2 screenPoint);
};

}  // namespace engine
