#pragma once
// Position shakes: a run of random offsets that swing back and forth around the start
// position and end on it. Each shake draws from its own generator, seeded when it is made
// (TweenManager::SetRandomSeed makes the draws repeatable).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ShakeOptions {
  int vibrato = 10;         // swings per second
  float randomness = 90;    // degrees a swing may turn away from straight back (0..180)
  bool snapping = false;    // whole-unit positions
  bool fadeOut = true;      // swings shrink to nothing by the end
};

namespace detail {

class TweenCore;

class ShakePattern {
 public:
  ShakePattern() = default;
  ShakePattern(float duration, Vector3 strength, const ShakeOptions& options, uint32_t seed);

  // The offset at progress t (0..1): straight lines between the swing points, from and back to zero.
  Vector3 OffsetAt(float t) const;
  const std::vector<Vector3>& Points() const { return _points; }

 private:
  std::vector<Vector3> _points;  // the last one is zero
};

std::shared_ptr<TweenCore> MakeShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                          float duration, Vector3 strength, ShakeOptions options);

}  // namespace detail
}  // namespace engine
