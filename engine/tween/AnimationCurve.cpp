/*
 * Keeps keyframes in time order and blends between neighbouring keys with cubic Hermite segments.
 * The constructor and AddKey both turn away unusable keys and preserve the order, which the binary
 * searches in AddKey and Evaluate rely on. The static factories only choose tangents and then go
 * through that constructor.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Tangents are not tested here, because Evaluate accepts non-finite ones and turns the segment
// into a step.
bool Usable(const Keyframe& key) { return std::isfinite(key.time) && std::isfinite(key.value); }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  std::erase_if(keys, [](const Keyframe& key) { return !Usable(key); });
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  _keys = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope becomes 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
  if (!Usable(key)) return -1;
  auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                             [](float time, const Keyframe& k) { return time < k.time; });
  return static_cast<int>(_keys.insert(at, key) - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  // NaN fails every comparison and has to be caught here. With both ends handled, the search below
  // lands strictly inside the keys, so right and right - 1 are valid.
  if (std::isnan(time) || time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  float span = k1.time - k0.time;
  if (span <= 0 || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  float s = (time - k0.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so span scales them to s. Linear(0, 0, 2, 4) at time 1
  // gives 0 + 0.5 + 2 - 0.5 = 2.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace engine
