/*
 * Drives a pair of values from start to end on a repeating scheduled item and hands them to a
 * small function that writes the styles. The public calls differ in which styles the pair stands
 * for; all of them end in Animate. Progress comes from elapsed time, not from a count of ticks, so
 * late or skipped ticks don't lengthen the animation.
 */
#include "uikit/UIToolkit/VisualElementAnim.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "uikit/UIToolkit/Binding.h"

namespace mavo::ui::toolkit {

using engine::elements::ScheduledItem;
using engine::elements::VisualElement;

namespace {

// Without a current engine the time is 0.
double Now() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? e->Time().unscaledTime : 0.0;
}

// Two animated values a and b; `apply` writes them to the element.
std::shared_ptr<ScheduledItem> Animate(VisualElement* element, engine::Vector2 from, engine::Vector2 to,
                                       float duration, int frameIntervalMs, VisualElementAnim::Easing easing,
                                       std::function<void()> onCompleted,
                                       std::function<void(VisualElement&, float, float)> apply) {
  if (!element) throw ArgumentNullError("element");
  // The floor of one millisecond keeps the division by duration valid for zero or negative input.
  duration = std::max(duration, 0.001f);
  if (!easing) easing = VisualElementAnim::EaseOutCubic;
  const double start = Now();
  // The start values are written at once, so the element doesn't show its old style until the
  // first tick.
  apply(*element, from.x, from.y);
  // The callback needs its own item, which doesn't exist until Execute returns, so it reads it
  // through this holder. The pointer inside is weak because a strong one would make the item and
  // its callback keep each other alive.
  auto holder = std::make_shared<std::weak_ptr<ScheduledItem>>();
  auto item = element->Execute([=] {
    const float t = std::clamp(static_cast<float>((Now() - start) / duration), 0.0f, 1.0f);
    // An easing that overshoots is cut to the range 0 to 1, so bounce or elastic curves flatten at
    // the ends.
    const float e = std::clamp(easing(t), 0.0f, 1.0f);
    // The end values are written directly, so the result is exact whatever the easing returns for
    // 1. The item is paused before onCompleted runs, so that a finished animation doesn't complete
    // again.
    if (t >= 1) {
      apply(*element, to.x, to.y);
      if (auto self = holder->lock()) self->Pause();
      if (onCompleted) onCompleted();
      return;
    }
    apply(*element, from.x + e * (to.x - from.x), from.y + e * (to.y - from.y));
  });
  item->Every(std::max(frameIntervalMs, 1));
  *holder = item;
  return item;
}

}  // namespace

std::shared_ptr<ScheduledItem> VisualElementAnim::SlideTopAndFade(VisualElement* element, float fromTop, float toTop,
                                                                  float fromOpacity, float toOpacity, float duration,
                                                                  int frameIntervalMs, Easing easing,
                                                                  std::function<void()> onCompleted) {
  return Animate(element, {fromTop, fromOpacity}, {toTop, toOpacity}, duration, frameIntervalMs, std::move(easing),
                 std::move(onCompleted), [](VisualElement& e, float top, float opacity) {
                   e.style.top = top;
                   e.style.opacity = opacity;
                 });
}

std::shared_ptr<ScheduledItem> VisualElementAnim::SlideInFromBottom(VisualElement* element, float targetTop,
                                                                    float offset, float duration, int frameIntervalMs,
                                                                    Easing easing, std::function<void()> onCompleted) {
  // With targetTop 100 and offset 30, top runs from 130 to 100 while opacity goes from 0 to 1. A
  // negative offset counts as 0, which leaves only the fade.
  return SlideTopAndFade(element, targetTop + std::max(offset, 0.0f), targetTop, 0, 1, duration, frameIntervalMs,
                         std::move(easing), std::move(onCompleted));
}

std::shared_ptr<ScheduledItem> VisualElementAnim::MoveTo(VisualElement* element, engine::Vector2 from,
                                                         engine::Vector2 to, float duration, int frameIntervalMs,
                                                         Easing easing, std::function<void()> onCompleted) {
  return Animate(element, from, to, duration, frameIntervalMs, std::move(easing), std::move(onCompleted),
                 [](VisualElement& e, float left, float top) {
                   e.style.left = left;
                   e.style.top = top;
                 });
}

// Starts fast and slows towards the end: progress 0.5 gives 1 - 0.125 = 0.875.
float VisualElementAnim::EaseOutCubic(float progress) {
  const float c = std::clamp(progress, 0.0f, 1.0f);
  const float inv = 1 - c;
  return 1 - inv * inv * inv;
}

}  // namespace mavo::ui::toolkit
