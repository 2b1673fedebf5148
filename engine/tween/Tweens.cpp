/*
 * Builds the ready-made tweens for UI components, along with delayed calls, shakes and paths. The
 * component shortcuts hand Bind a small read and write pair; rect shakes and paths instead check
 * the rect with Usable, make guarded accessors, build the tween and let Attach set its target and
 * link. Shake and Path on plain functions set neither. The last functions forward to the live
 * engine's manager.
 */
#include "engine/tween/Tweens.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::Tweens {
namespace {

// Shakes and paths of a rect transform: Ref-guarded accessors, target and link as for Bind.
struct RectAccess {
  std::function<Vector3()> get;
  std::function<void(Vector3)> set;
};

// Callers must return early on false: Attach dereferences the rect without a check of its own.
// `kind` only names the tween in the log.
bool Usable(const Component* component, const char* kind) {
  if (component && !component->IsDestroyed()) return true;
  Log::Error(std::string("Tween (") + kind + "): the target component is missing or destroyed");
  return false;
}

RectAccess AnchorAccess(RectTransform* rect) {
  // The closures hold a Ref instead of the raw pointer, because they can run long after this call,
  // when the rect may be gone. Reads then give a default vector and writes do nothing.
  Ref<RectTransform> ref(rect);
  return {[ref]() -> Vector3 {
            RectTransform* target = ref.Get();
            return target ? Vector3(target->anchoredPosition) : Vector3{};
          },
          [ref](Vector3 value) {
            // Anchored positions are two-dimensional, so z is dropped on the way out.
            if (RectTransform* target = ref.Get()) target->anchoredPosition = value.XY();
          }};
}

// Like AnchorAccess, but goes through Position and SetPosition and keeps all three components.
RectAccess WorldAccess(RectTransform* rect) {
  Ref<RectTransform> ref(rect);
  return {[ref]() -> Vector3 {
            RectTransform* target = ref.Get();
            return target ? target->Position() : Vector3{};
          },
          [ref](Vector3 value) {
            if (RectTransform* target = ref.Get()) target->SetPosition(value);
          }};
}

Tween Attach(Tween tween, RectTransform* rect) {
  // The target is the rect itself, not its object, so KillTweensOf needs this same rect pointer to
  // find the tween.
  tween.SetTarget(rect).SetLink(rect->GetGameObject());
  return tween;
}

}  // namespace

Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float end, float duration) {
  // Checked here because the closures below call both functions unguarded, and calling an empty
  // std::function throws.
  if (!getter || !setter) {
    Log::Error("Tween (alpha): a getter and a setter are required");
    return {};
  }
  // The setter reads the colour afresh on each write, so changes made to red, green or blue during
  // the tween survive. The getter is copied into both closures and therefore must not be moved
  // into the first.
  return To<float>([getter] { return getter().a; },
                   [getter, setter](float alpha) { setter(getter().WithAlpha(alpha)); }, end, duration);
}

Tween DelayedCall(float seconds, std::function<void()> callback) {
  // With no getter the start value is zero, and with no setter Render returns at once, so only the
  // timing and completion matter. A negative or non-finite delay becomes zero. No target or link
  // is set here, so whatever the callback captures must outlive the wait.
  auto core = std::make_shared<detail::ValueTweenCore<float>>("delayed call", nullptr, nullptr, 0.0f, seconds);
  TweenManager::Current().Add(core);
  return Tween(core).SetEase(Ease::Linear).OnComplete(std::move(callback));
}

Tween AnchorPos(RectTransform* rect, Vector2 end, float duration) {
  return Bind<RectTransform, Vector2>(
      rect, [](const RectTransform& r) { return r.anchoredPosition; },
      [](RectTransform& r, Vector2 v) { r.anchoredPosition = v; }, end, duration, "anchored position");
}

// Writes x alone, so it can run beside AnchorPosY on the same rect. AnchorPos writes both axes and
// would overwrite either one.
Tween AnchorPosX(RectTransform* rect, float end, float duration) {
  return Bind<RectTransform, float>(
      rect, [](const RectTransform& r) { return r.anchoredPosition.x; },
      [](RectTransform& r, float v) { r.anchoredPosition.x = v; }, end, duration, "anchored x");
}

Tween AnchorPosY(RectTransform* rect, float end, float duration) {
  return Bind<RectTransform, float>(
      rect, [](const RectTransform& r) { return r.anchoredPosition.y; },
      [](RectTransform& r, float v) { r.anchoredPosition.y = v; }, end, duration, "anchored y");
}

Tween Position(RectTransform* rect, Vector3 end, float duration) {
  return Bind<RectTransform, Vector3>(
      rect, [](const RectTransform& r) { return r.Position(); }, [](RectTransform& r, Vector3 v) { r.SetPosition(v); },
      end, duration, "position");
}

Tween Scale(RectTransform* rect, Vector3 end, float duration) {
  return Bind<RectTransform, Vector3>(
      rect, [](const RectTransform& r) { return r.localScale; }, [](RectTransform& r, Vector3 v) { r.localScale = v; },
      end, duration, "scale");
}

Tween Scale(RectTransform* rect, float uniform, float duration) {
  // The uniform factor goes to z as well as x and y.
  return Scale(rect, Vector3(uniform, uniform, uniform), duration);
}

// Interpolates the plain number and doesn't look for the shorter way round: from 350 to 10 the
// change is -340, so the rotation passes 180 at half eased progress.
Tween RotateZ(RectTransform* rect, float degrees, float duration) {
  return Bind<RectTransform, float>(
      rect, [](const RectTransform& r) { return r.localEulerZ; }, [](RectTransform& r, float v) { r.localEulerZ = v; },
      degrees, duration, "rotation");
}

Tween SizeDelta(RectTransform* rect, Vector2 end, float duration) {
  return Bind<RectTransform, Vector2>(
      rect, [](const RectTransform& r) { return r.sizeDelta; }, [](RectTransform& r, Vector2 v) { r.sizeDelta = v; },
      end, duration, "size");
}

Tween Alpha(CanvasGroup* group, float end, float duration) {
  return Bind<CanvasGroup, float>(
      group, [](const CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; }, end, duration,
      "group alpha");
}

// Touches only the alpha channel of the graphic's own colour; the CanvasGroup overload drives the
// group's alpha field instead.
Tween Alpha(Graphic* graphic, float end, float duration) {
  return Bind<Graphic, float>(
      graphic, [](const Graphic& g) { return g.color.a; }, [](Graphic& g, float v) { g.color.a = v; }, end, duration,
      "alpha");
}

// Writes all four channels, alpha included, so it competes with an Alpha tween running on the same
// graphic. To change the hue alone, pass an end colour with the current alpha.
Tween Tint(Graphic* graphic, Color end, float duration) {
  return Bind<Graphic, Color>(
      graphic, [](const Graphic& g) { return g.color; }, [](Graphic& g, Color v) { g.color = v; }, end, duration,
      "colour");
}

// The functions are used as given, with no Ref guard, target or link, so what they capture must
// stay valid while the tween lives.
Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
            ShakeOptions options) {
  return Tween(detail::MakeShakeTween(std::move(getter), std::move(setter), duration, strength, options));
}

Tween ShakeAnchorPos(RectTransform* rect, float duration, Vector2 strength, ShakeOptions options) {
  // The check comes before Attach, which needs a live rect to reach its game object.
  if (!Usable(rect, "shake")) return {};
  RectAccess access = AnchorAccess(rect);
  return Attach(Shake(std::move(access.get), std::move(access.set), duration, Vector3(strength), options), rect);
}

Tween ShakeAnchorPos(RectTransform* rect, float duration, float strength, ShakeOptions options) {
  return ShakeAnchorPos(rect, duration, Vector2(strength, strength), options);
}

Tween ShakePosition(RectTransform* rect, float duration, Vector3 strength, ShakeOptions options) {
  if (!Usable(rect, "shake")) return {};
  RectAccess access = WorldAccess(rect);
  return Attach(Shake(std::move(access.get), std::move(access.set), duration, strength, options), rect);
}

Tween ShakePosition(RectTransform* rect, float duration, float strength, ShakeOptions options) {
  return ShakePosition(rect, duration, Vector3(strength, strength, 0), options);
}

Tween Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> waypoints,
           float duration, PathOptions options) {
  return Tween(detail::MakePathTween(std::move(getter), std::move(setter), std::move(waypoints), duration, options));
}

// Waypoints are in the same space as Position, not anchored coordinates; PathAnchorPos takes
// those.
Tween PathPosition(RectTransform* rect, std::vector<Vector3> waypoints, float duration, PathOptions options) {
  if (!Usable(rect, "path")) return {};
  RectAccess access = WorldAccess(rect);
  return Attach(Path(std::move(access.get), std::move(access.set), std::move(waypoints), duration, options), rect);
}

Tween PathAnchorPos(RectTransform* rect, std::vector<Vector2> waypoints, float duration, PathOptions options) {
  if (!Usable(rect, "path")) return {};
  // Paths run on Vector3, so the points are widened here and AnchorAccess narrows each result
  // again on writing.
  std::vector<Vector3> points(waypoints.begin(), waypoints.end());
  RectAccess access = AnchorAccess(rect);
  return Attach(Path(std::move(access.get), std::move(access.set), std::move(points), duration, options), rect);
}

// Like the two calls below, this goes through Current, so it throws without a running engine, even
// when there is nothing to kill.
int KillTweensOf(const void* target, bool complete) { return TweenManager::Current().KillTweensOf(target, complete); }

int PlayingCount(const void* target) { return TweenManager::Current().PlayingCountOf(target); }

// Reaches the tweens of every owner under this engine, not just those made by the caller.
int KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }

}  // namespace engine::Tweens
