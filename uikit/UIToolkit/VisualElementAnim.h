/*
 * Offers static calls that animate one element's position or opacity; each animating call writes
 * the start values at once and returns the scheduled item that drives the rest.
 */
#pragma once
// Scheduled inline-style animations on an element's own ticks, timed on the engine's unscaled clock.
#include <functional>
#include <memory>

#include "engine/ui/elements/VisualElement.h"

namespace mavo::ui::toolkit {

class VisualElementAnim {
 public:
  using Easing = std::function<float(float)>;
  // An empty easing means EaseOutCubic, and onCompleted runs once the end values are set. A null
  // element throws.
  static std::shared_ptr<engine::elements::ScheduledItem> SlideTopAndFade(
      engine::elements::VisualElement* element, float fromTop, float toTop, float fromOpacity, float toOpacity,
      float durationSeconds, int frameIntervalMs, Easing easing = {}, std::function<void()> onCompleted = {});
  // Starts at targetTop plus offset, a negative offset counting as zero, and fades in from fully
  // transparent.
  static std::shared_ptr<engine::elements::ScheduledItem> SlideInFromBottom(
      engine::elements::VisualElement* element, float targetTop, float offset, float durationSeconds,
      int frameIntervalMs, Easing easing = {}, std::function<void()> onCompleted = {});
  static std::shared_ptr<engine::elements::ScheduledItem> MoveTo(engine::elements::VisualElement* element,
                                                                 engine::Vector2 from, engine::Vector2 to,
                                                                 float durationSeconds, int frameIntervalMs,
                                                                 Easing easing = {},
                                                                 std::function<void()> onCompleted = {});
  // Input outside 0 to 1 is clamped first.
  static float EaseOutCubic(float progress);
};

}  // namespace mavo::ui::toolkit
