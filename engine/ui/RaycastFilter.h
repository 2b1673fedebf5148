#pragma once
// Implemented by components that clip or shape pointer hits (masks, alpha-tested images): the
// raycaster (engine/input/UiRaycaster) asks every one on a hit graphic and its ancestors.
#include "engine/core/Math.h"

namespace engine {

struct ICanvasRaycastFilter {
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

}  // namespace engine
