/*
 * Zooms and pans one picture and keeps its mirror in step. A change sets the scale first, then
 * clamps the position for that scale, then copies both to the mirror and, where the zoom has
 * settled, raises the scale event. Animated resets repeat the clamp and copy at each step. The
 * callbacks hold copies of this object, which work because its state is two weak handles plus
 * bounds fixed at construction.
 */
#include "game/play/ScaleObject.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"

namespace game {

// The bounds are measured once; a later resize of the rectangle isn't noticed. Without a rectangle
// they stay 0.
ScaleObject::ScaleObject(engine::RectTransform* rect, engine::RectTransform* syncRect)
    : _rect(rect), _syncRect(syncRect) {
  if (!rect) return;
  const engine::Rect r = rect->GetRect();
  _xMin = r.x;
  _xMax = r.x + r.width;
  _yMin = r.y;
  _yMax = r.y + r.height;
  _halfW = r.width / 2;
  _halfH = r.height / 2;
}

float ScaleObject::Scale() const {
  engine::RectTransform* rect = _rect.Get();
  return rect ? rect->localScale.x : 1.0f;
}

// Pulls the position back when an edge of the scaled picture would come inside the frame. For x
// bounds of -200..200 at scale 1.5 the half width is 300, so x = -150 puts the right edge at 150
// and is moved to -100. At scale 1 just 0 remains.
engine::Vector2 ScaleObject::Clamp(engine::Vector2 p, float scale) const {
  const float hw = _halfW * scale;
  if (p.x + hw <= _xMax) p.x = _xMax - hw;
  if (p.x - hw >= _xMin) p.x = _xMin + hw;
  const float hh = _halfH * scale;
  if (p.y + hh <= _yMax) p.y = _yMax - hh;
  if (p.y - hh >= _yMin) p.y = _yMin + hh;
  return p;
}

engine::Vector2 ScaleObject::GetCanMovePos(engine::Vector2 offset) const {
  engine::RectTransform* rect = _rect.Get();
  if (!rect) return {};
  return Clamp(rect->anchoredPosition + offset, rect->localScale.y);
}

void ScaleObject::AdjustRectPos(engine::Vector2 offset) {
  if (engine::RectTransform* rect = _rect.Get()) rect->anchoredPosition = GetCanMovePos(offset);
}

void ScaleObject::Sync() const {
  engine::RectTransform* rect = _rect.Get();
  engine::RectTransform* mirror = _syncRect.Get();
  if (!rect || !mirror) return;
  mirror->localScale = rect->localScale;
  mirror->anchoredPosition = rect->anchoredPosition;
}

void ScaleObject::SetScale(float scale) {
  if (engine::RectTransform* rect = _rect.Get()) rect->localScale = {scale, scale, 1};
}

void ScaleObject::RaiseScaleChange(float scale) { EventMgr::Instance().Raise(LevelScaleChangeEvent(scale)); }

void ScaleObject::ChangeScale(float factor, engine::Vector2 centre, engine::Vector2 offset) {
  if (!_rect) return;
  const float old = Scale();
  // At a limit `next` equals `old`, and what is left is the pan.
  const float next = std::clamp(old * factor, MinScale, MaxScale);
  SetScale(next);
  // A point c is drawn at position + c * scale, so the shift cancels its movement: for c.x = 40
  // and scale 1 to 1.5 it is -20, and 60 - 20 = 40 again. The clamp may still override this near
  // an edge. It reads the scale just set, so SetScale has to come first.
  AdjustRectPos({offset.x - centre.x * (next - old), offset.y - centre.y * (next - old)});
  Sync();
  RaiseScaleChange(next);
}

// The target is used as given, without a clamp; GetCanMovePos yields one that fits. No scale event
// is raised, as the scale stays put.
void ScaleObject::DoMovePos(engine::Vector2 position, std::function<void()> callback) {
  engine::RectTransform* rect = _rect.Get();
  if (!rect) {
    if (callback) callback();
    return;
  }
  engine::Tweens::AnchorPos(rect, position, 0.2f)
      .OnUpdate([self = *this] { self.Sync(); })
      .OnComplete([self = *this, callback = std::move(callback)] {
        self.Sync();
        if (callback) callback();
      });
}

void ScaleObject::Reset() {
  if (!_rect) return;
  SetScale(1);
  AdjustRectPos({});
  Sync();
  RaiseScaleChange(1);
}

engine::Tween ScaleObject::PlayResetAnim(float duration) {
  engine::RectTransform* rect = _rect.Get();
  if (!rect) return {};
  // Also stops a DoMovePos still running, which would fight over the position.
  engine::Tweens::KillTweensOf(rect);
  // The tween keeps a copy: the rectangles are weak handles, so it outlives its owner safely.
  return engine::Tweens::Scale(rect, 1.0f, duration).OnUpdate([self = *this]() mutable {
    self.AdjustRectPos({});
    self.Sync();
  });
}

void ScaleObject::ResetShowTip(std::function<void()> callback) {
  engine::Tween tween = PlayResetAnim(0.2f);
  // No rectangle, so no tween: the callback still runs, and no event is raised.
  if (!tween) {
    if (callback) callback();
    return;
  }
  tween.OnComplete([self = *this, callback = std::move(callback)]() mutable {
    self.AdjustRectPos({});
    self.Sync();
    if (callback) callback();
    RaiseScaleChange(self.Scale());
  });
}

void ScaleObject::ResetScale(float seconds, std::function<void()> done) {
  // Zero seconds and a missing rectangle both end in the immediate branch, so `done` runs either
  // way.
  engine::Tween tween = seconds > 0 ? PlayResetAnim(seconds) : engine::Tween{};
  if (!tween) {
    Reset();
    if (done) done();
    return;
  }
  tween.OnComplete([self = *this, done = std::move(done)]() mutable {
    // Reset sets the exact end state and raises the scale event, which the animation itself
    // doesn't do.
    self.Reset();
    if (done) done();
  });
}

}  // namespace game
