#pragma once
// Easing: maps a tween's linear progress (0..1) to eased progress. Values may leave
// 0..1 only for custom functions and keyframe curves.
#include <functional>
#include <memory>

namespace engine {

class AnimationCurve;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
};

float EvaluateEase(Ease ease, float t);

// What a tween eases with: a named curve, a keyframe curve or a function.
class EaseSpec {
 public:
  EaseSpec(Ease ease = Ease::OutQuad) : _ease(ease) {}
  // A curve without keys falls back to `fallback`.
  EaseSpec(const AnimationCurve& curve, Ease fallback = Ease::OutQuad);
  EaseSpec(std::function<float(float)> function, Ease fallback = Ease::OutQuad);

  // A keyframe curve is read over its own time span: progress 0 is its first key, 1 its last.
  float Evaluate(float t) const;
  bool IsLinear() const { return !_curve && !_function && _ease == Ease::Linear; }

 private:
  Ease _ease;
  std::shared_ptr<const AnimationCurve> _curve;
  std::function<float(float)> _function;
};

}  // namespace engine
