#pragma once
// Tweens of one value through a getter and a setter: float, int, Vector2, Vector3, Color.
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace detail {

// Arithmetic on the value types a tween can drive.
template <class T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Scale(float a, double s) { return static_cast<float>(a * s); }
  static float At(float start, float change, float t) { return start + change * t; }
};

// Integers round to the nearest value on the way.
template <>
struct TweenTraits<int> {
  static int Add(int a, int b) { return a + b; }
  static int Sub(int a, int b) { return a - b; }
  static int Scale(int a, double s) { return static_cast<int>(std::lround(a * s)); }
  static int At(int start, int change, float t) {
    return static_cast<int>(std::lround(static_cast<double>(start) + static_cast<double>(change) * t));
  }
};

template <>
struct TweenTraits<Vector2> {
  static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
  static Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
  static Vector2 Scale(Vector2 a, double s) { return a * static_cast<float>(s); }
  static Vector2 At(Vector2 start, Vector2 change, float t) { return start + change * t; }
};

template <>
struct TweenTraits<Vector3> {
  static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
  static Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
  static Vector3 Scale(Vector3 a, double s) { return a * static_cast<float>(s); }
  static Vector3 At(Vector3 start, Vector3 change, float t) { return start + change * t; }
};

template <>
struct TweenTraits<Color> {
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Scale(Color a, double s) {
    float f = static_cast<float>(s);
    return {a.r * f, a.g * f, a.b * f, a.a * f};
  }
  static Color At(Color start, Color change, float t) {
    return {start.r + change.r * t, start.g + change.g * t, start.b + change.b * t, start.a + change.a * t};
  }
};

template <class T, class = void>
struct IsTweenable : std::false_type {};
template <class T>
struct IsTweenable<T, std::void_t<decltype(TweenTraits<T>::At)>> : std::true_type {};

// The type-independent controls of value tweens.
class ValueTweenBase : public TweenCore {
 public:
  // The end value is added to the start value.
  virtual void SetRelative(bool relative) = 0;
  // Plays from the end value to the value the target has now.
  virtual void Reverse(bool applyNow) = 0;

 protected:
  using TweenCore::TweenCore;
};

// Reads the start value when the tween starts (after its delay), unless a start was given.
template <class T>
class ValueTweenCore : public ValueTweenBase {
 public:
  using Traits = TweenTraits<T>;

  ValueTweenCore(std::string kind, std::function<T()> getter, std::function<void(T)> setter, T end, double duration)
      : ValueTweenBase(std::move(kind), Ease::OutQuad),
        _getter(std::move(getter)),
        _setter(std::move(setter)),
        _end(end),
        _duration(std::isfinite(duration) ? std::max(0.0, duration) : 0.0) {}

  void SetRelative(bool relative) override { _relative = relative; }
  // Plays from `start` to the end value instead of from the value read at start-up.
  void SetStart(T start, bool applyNow) {
    _explicitStart = start;
    _hasExplicitStart = true;
    if (applyNow && _setter) _setter(start);
  }
  void Reverse(bool applyNow) override {
    if (!_getter) return;
    T current = _getter();
    T from = _relative ? Traits::Add(current, _end) : _end;
    _relative = false;
    _end = current;
    SetStart(from, applyNow);
  }

 protected:
  double CycleDuration() const override { return _duration; }

  void Startup() override {
    _start = _hasExplicitStart ? _explicitStart : (_getter ? _getter() : T{});
    T end = _relative ? Traits::Add(_start, _end) : _end;
    _change = Traits::Sub(end, _start);
  }

  void RewindToStart() override {
    if (IsStarted()) Render(0, 0, false);
  }

  void Render(int64_t cycle, double within, bool) override {
    if (!_setter) return;
    T base = _start;
    if (GetLoopType() == LoopType::Incremental && cycle > 0) {
      base = Traits::Add(_start, Traits::Scale(_change, static_cast<double>(cycle)));
    }
    _setter(Traits::At(base, _change, GetEase().Evaluate(CycleProgress(cycle, within))));
  }

 private:
  std::function<T()> _getter;
  std::function<void(T)> _setter;
  T _end;
  double _duration;
  bool _relative = false;
  bool _hasExplicitStart = false;
  T _explicitStart{};
  T _start{};
  T _change{};
};

}  // namespace detail
}  // namespace engine
