/*
 * Advances a critically damped spring by one step, with a polynomial in place of the exponential;
 * currentVelocity is the only state, so each smoothed value needs its own.
 */
#pragma once
// Critically damped smoothing toward a target, carrying a velocity from call to call.
#include <algorithm>
#include <limits>

namespace engine {

inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x).
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits the distance that pulls: maxSpeed 10 and smoothTime 0.5 allow at most 5 units.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // No overshoot past the target.
  if ((originalTarget - current > 0) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0;
  }
  return output;
}

}  // namespace engine
