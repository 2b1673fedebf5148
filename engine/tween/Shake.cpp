/*
 * Shakes a vector around its starting value along a random path whose last point has zero offset.
 * ShakePattern computes the points once from a seed. On each render the tween samples them by
 * eased progress, adds the offset to the start captured in Startup and passes the sum to the
 * setter.
 */
#include "engine/tween/Shake.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace engine::detail {
namespace {

class ShakeTweenCore : public TweenCore {
 public:
  ShakeTweenCore(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                 Vector3 strength, ShakeOptions options)
      : TweenCore("shake", Ease::Linear),
        _getter(std::move(getter)),
        _setter(std::move(setter)),
        _duration(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f),
        _snapping(options.snapping),
        _pattern(_duration, strength, options, TweenManager::NextTweenSeed()) {}

 protected:
  double CycleDuration() const override { return _duration; }
  void Startup() override { _start = _getter ? _getter() : Vector3{}; }
  void RewindToStart() override {
    // Before Startup, _start does not hold the target's value yet, so nothing may be written back.
    if (IsStarted() && _setter) _setter(_start);
  }
  void Render(int64_t cycle, double within, bool) override {
    if (!_setter) return;
    Vector3 value = _start + _pattern.OffsetAt(GetEase().Evaluate(CycleProgress(cycle, within)));
    // Rounds the sum and not just the offset, so a start of 0.4 lands on 0 even where the offset
    // is zero.
    if (_snapping) value = {std::round(value.x), std::round(value.y), std::round(value.z)};
    _setter(value);
  }

 private:
  std::function<Vector3()> _getter;
  std::function<void(Vector3)> _setter;
  // Must stay declared before _pattern: members are initialised in declaration order, and _pattern
  // is built from the cleaned _duration.
  float _duration;
  bool _snapping;
  ShakePattern _pattern;
  Vector3 _start;
};

}  // namespace

ShakePattern::ShakePattern(float duration, Vector3 strength, const ShakeOptions& options, uint32_t seed) {
  // Vibrato 10 over 0.5 seconds gives 5 points. The minimum of 2 keeps the fade's divisor, count -
  // 1, above zero.
  const int count = std::max(2, static_cast<int>(std::lround(std::max(0, options.vibrato) * std::max(0.0f, duration))));
  const float randomness = std::clamp(std::isfinite(options.randomness) ? options.randomness : 0.0f, 0.0f, 180.0f);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  float angle = unit(random) * 360.0f;
  _points.reserve(count);
  for (int i = 0; i < count - 1; ++i) {
    // A randomness of 90 turns the direction by 90 to 270 degrees; 0 flips it exactly.
    if (i > 0) angle += 180.0f + (unit(random) * 2 - 1) * randomness;  // swing back, give or take
    // With 5 points the fade runs 1, 0.75, 0.5, 0.25, and the closing zero point follows.
    float magnitude = options.fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
    float radians = angle * kDeg2Rad;
    // Drawn even when strength.z is 0, so the x and y path for a seed does not depend on z.
    float depth = unit(random) * 2 - 1;
    _points.push_back({std::cos(radians) * strength.x * magnitude, std::sin(radians) * strength.y * magnitude,
                       depth * strength.z * magnitude});
  }
  _points.push_back({0, 0, 0});
}

Vector3 ShakePattern::OffsetAt(float t) const {
  if (_points.empty()) return {};
  const int count = static_cast<int>(_points.size());
  // With 5 points, t = 0.5 scales to 2.5: segment 2, halfway from point 1 to point 2. At t = 1 the
  // index is capped at 4 and u becomes 1, which gives the last point.
  float scaled = Clamp01(t) * static_cast<float>(count);
  int segment = std::min(static_cast<int>(scaled), count - 1);
  float u = scaled - static_cast<float>(segment);
  // The first segment starts from zero offset, so the shake leaves the start value without a jump.
  Vector3 from = segment == 0 ? Vector3{} : _points[segment - 1];
  return Vector3::Lerp(from, _points[segment], Clamp01(u));
}

std::shared_ptr<TweenCore> MakeShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                          float duration, Vector3 strength, ShakeOptions options) {
  auto core = std::make_shared<ShakeTweenCore>(std::move(getter), std::move(setter), duration, strength, options);
  TweenManager::Current().Add(core);
  return core;
}

}  // namespace engine::detail
