#pragma once
// The zoom of one picture rectangle and its mirror: uniform scale 1..2, position clamped so the
// scaled picture always covers its frame, and every change copied to the other picture so the
// same region of both stays in view. Plain object; it holds its rectangles weakly.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace game {

class ScaleObject {
 public:
  static constexpr float MinScale = 1;
  static constexpr float MaxScale = 2;

  // Takes the bounds and half sizes from the rectangle's current rect.
  ScaleObject(engine::RectTransform* rect, engine::RectTransform* syncRect);

  // The current scale (its x component).
  float Scale() const;
  float ScaleX() const { return Scale(); }

  // Moves by `offset` (anchored units), clamped.
  void AdjustRectPos(engine::Vector2 offset);
  // Copies scale and anchored position to the mirror.
  void Sync() const;
  void ChangePos(engine::Vector2 offset) {
    AdjustRectPos(offset);
    Sync();
  }
  // Multiplies the scale by `factor` (clamped to 1..2) about `centre` (the picture's local units),
  // keeping that point in place, then pans by `offset`.
  void ChangeScale(float factor, engine::Vector2 centre, engine::Vector2 offset);
  // Where AdjustRectPos(offset) would put the rectangle.
  engine::Vector2 GetCanMovePos(engine::Vector2 offset) const;
  // Animates the anchored position to `position` in 0.2 s, mirrored each step.
  void DoMovePos(engine::Vector2 position, std::function<void()> callback);
  // Scale 1 at once, centred, mirrored.
  void Reset();
  // Back to scale 1 in 0.2 s; then `callback`, then the scale change event.
  void ResetShowTip(std::function<void()> callback);
  // Back to scale 1 over `duration`, re-clamped and mirrored each step.
  engine::Tween PlayResetAnim(float duration);
  // Back to scale 1 over `seconds` of game time (at once for 0 or less), then `done`.
  void ResetScale(float seconds, std::function<void()> done = {});

  engine::RectTransform* Rect() const { return _rect.Get(); }

 private:
  engine::Vector2 Clamp(engine::Vector2 position, float scale) const;
  void SetScale(float scale);
  static void RaiseScaleChange(float scale);

  engine::Ref<engine::RectTransform> _rect;
  engine::Ref<engine::RectTransform> _syncRect;
  float _xMax = 0, _xMin = 0, _yMax = 0, _yMin = 0;
  float _halfW = 0, _halfH = 0;
};

}  // namespace game
