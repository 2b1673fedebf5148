#pragma once
// Making tweens. Every function here starts a tween under the live engine (see Tween.h for
// the rules) and returns its handle; without a running engine they throw std::logic_error.
//
//   Tweens::To<float>(getter, setter, 1.0f, 0.5f)           any float/int/Vector2/Vector3/Color
//   Tweens::Bind<Image, float>(image, get, set, 1, 0.2f)    a component member, target and link set
//   Tweens::AnchorPosY(rect, 300, 0.3f).SetRelative()
//
// The component shortcuts target their component (for KillTweensOf) and link its object:
// they are killed once it is destroyed and never write to a destroyed component. A missing
// or destroyed component is logged and gives an empty handle.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shake.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class RectTransform;
class CanvasGroup;
class Graphic;

namespace Tweens {

// From the value `getter` reads at start-up to `end`.
template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter, T end,
         float duration) {
  static_assert(detail::IsTweenable<T>::value, "tweens drive float, int, Vector2, Vector3 or Color values");
  auto core = std::make_shared<detail::ValueTweenCore<T>>("value", std::move(getter), std::move(setter), end, duration);
  TweenManager::Current().Add(core);
  return Tween(core);
}

// The alpha of a colour read and written whole; the other channels are left as they are.
Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float end, float duration);

// A member of a component, for shortcuts of other modules (fill amounts, scroll positions).
template <class C, class T>
Tween Bind(C* component, std::type_identity_t<std::function<T(const C&)>> get,
           std::type_identity_t<std::function<void(C&, T)>> set, T end, float duration, const char* kind = "value") {
  static_assert(detail::IsTweenable<T>::value, "tweens drive float, int, Vector2, Vector3 or Color values");
  if (!component || component->IsDestroyed()) {
    Log::Error(std::string("Tween (") + kind + "): the target component is missing or destroyed");
    return {};
  }
  Ref<C> ref(component);
  auto core = std::make_shared<detail::ValueTweenCore<T>>(
      kind,
      [ref, get]() -> T {
        C* target = ref.Get();
        return target ? get(*target) : T{};
      },
      [ref, set](T value) {
        if (C* target = ref.Get()) set(*target, value);
      },
      end, duration);
  TweenManager::Current().Add(core);
  Tween tween(core);
  tween.SetTarget(component).SetLink(component->GetGameObject());
  return tween;
}

// Waits `seconds`, then runs `callback` (as its on-complete). Linear, so progress is time.
Tween DelayedCall(float seconds, std::function<void()> callback);

// Rect transforms.
Tween AnchorPos(RectTransform* rect, Vector2 end, float duration);
Tween AnchorPosX(RectTransform* rect, float end, float duration);
Tween AnchorPosY(RectTransform* rect, float end, float duration);
// World (screen) position of the pivot.
Tween Position(RectTransform* rect, Vector3 end, float duration);
Tween Scale(RectTransform* rect, Vector3 end, float duration);
Tween Scale(RectTransform* rect, float uniform, float duration);
// Local z rotation, degrees counter-clockwise.
Tween RotateZ(RectTransform* rect, float degrees, float duration);
Tween SizeDelta(RectTransform* rect, Vector2 end, float duration);

// Canvas groups and graphics.
Tween Alpha(CanvasGroup* group, float end, float duration);
Tween Alpha(Graphic* graphic, float end, float duration);
Tween Tint(Graphic* graphic, Color end, float duration);

// Shakes around the position at start-up, ending on it. A float strength shakes x and y alike.
Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
            ShakeOptions options = {});
Tween ShakeAnchorPos(RectTransform* rect, float duration, Vector2 strength, ShakeOptions options = {});
Tween ShakeAnchorPos(RectTransform* rect, float duration, float strength, ShakeOptions options = {});
Tween ShakePosition(RectTransform* rect, float duration, Vector3 strength, ShakeOptions options = {});
Tween ShakePosition(RectTransform* rect, float duration, float strength, ShakeOptions options = {});

// Paths from the position at start-up through the waypoints.
Tween Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> waypoints,
           float duration, PathOptions options = {});
Tween PathPosition(RectTransform* rect, std::vector<Vector3> waypoints, float duration, PathOptions options = {});
Tween PathAnchorPos(RectTransform* rect, std::vector<Vector2> waypoints, float duration, PathOptions options = {});

// The live engine's manager.
int KillTweensOf(const void* target, bool complete = false);
int PlayingCount(const void* target);
int KillAll(bool complete = false);

}  // namespace Tweens
}  // namespace engine
