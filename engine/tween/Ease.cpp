/*
 * Maps progress to eased progress through closed formulas, a keyframe curve or a function.
 * EaseSpec::Evaluate prefers the curve, then the function, and uses the named ease when neither is
 * set.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

float EvaluateEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      float u = 1 - t;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = 1 - t;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
  }
  // Reached only by a value outside the enumerators, which is treated as linear.
  return t;
}

EaseSpec::EaseSpec(const AnimationCurve& curve, Ease fallback) : _ease(fallback) {
  // The spec holds its own immutable copy, so later edits to the caller's curve do not reach it;
  // copies of the spec share it.
  if (!curve.IsEmpty()) _curve = std::make_shared<const AnimationCurve>(curve);
}

EaseSpec::EaseSpec(std::function<float(float)> function, Ease fallback)
    : _ease(fallback), _function(std::move(function)) {}

float EaseSpec::Evaluate(float t) const {
  if (_curve) {
    float start = _curve->StartTime();
    // With keys from time 2 to 6, t = 0.25 reads the curve at 3.
    return _curve->Evaluate(start + (_curve->EndTime() - start) * t);
  }
  if (_function) return _function(t);
  return EvaluateEase(_ease, t);
}

}  // namespace engine
