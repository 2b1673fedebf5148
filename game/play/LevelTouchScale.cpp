/*
 * Turns touches and mouse input into zoom and pan steps on two linked pictures. Once
 * InitTouchScale has built one ScaleObject per picture, Update picks a handler by the number of
 * touches, and the handlers feed ZoomAt and PanBy, which tell onPictureMoved after a step. The
 * static IsTouchOp is raised by a pinch or a pan and lowered by a short timer or by Update itself.
 * A finished zoom, from fingers or wheel, ends in ZoomGestureDone.
 */
#include "game/play/LevelTouchScale.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/TaskManager.h"

namespace game {
namespace {

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { LevelTouchScale::ResetStatics(); });

bool Finished(engine::TouchPhase phase) {
  return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

float SquaredDistance(engine::Vector2 a, engine::Vector2 b) {
  const engine::Vector2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

void LevelTouchScale::Describe(engine::ComponentSchema& schema) {
  schema.Field("_rectOrigin", &LevelTouchScale::_rectOrigin)
      .Field("_rectMix", &LevelTouchScale::_rectMix)
      .Field("_rectTouchArea", &LevelTouchScale::_rectTouchArea);
}
SPOTDIFF_COMPONENT(LevelTouchScale, "LevelTouchScale");

void LevelTouchScale::ResetStatics() {
  IsTouchOp = false;
  isTaskScale = false;
  TouchScaleMul = 1.5f;
}

void LevelTouchScale::InitTouchScale(LevelView* levelView) {
  _levelView = engine::Ref<LevelView>(levelView);
  // emplace keeps an entry that already exists, so without this clear a second call would go on
  // with the old ScaleObjects. Pointers handed out earlier by OriginScale or MixScale dangle after
  // it.
  _touchScaleObjMap.clear();
  engine::RectTransform* origin = _rectOrigin.Get();
  engine::RectTransform* mix = _rectMix.Get();
  if (origin && mix) {
    _touchScaleObjMap.emplace(origin, ScaleObject(origin, mix));
    _touchScaleObjMap.emplace(mix, ScaleObject(mix, origin));
  }
  // Set even when a picture is missing: the lookups then give null, Scale gives 1 and ZoomAt
  // returns false.
  _isInited = true;
}

ScaleObject* LevelTouchScale::OriginScale() const {
  auto it = _touchScaleObjMap.find(_rectOrigin.Get());
  return it == _touchScaleObjMap.end() ? nullptr : &it->second;
}

ScaleObject* LevelTouchScale::MixScale() const {
  auto it = _touchScaleObjMap.find(_rectMix.Get());
  return it == _touchScaleObjMap.end() ? nullptr : &it->second;
}

float LevelTouchScale::Scale() const {
  ScaleObject* origin = OriginScale();
  return origin ? origin->Scale() : 1.0f;
}

void LevelTouchScale::Reset() {
  if (ScaleObject* origin = OriginScale()) origin->Reset();
}

void LevelTouchScale::ResetShowTip(std::function<void()> callback) {
  if (ScaleObject* origin = OriginScale()) {
    origin->ResetShowTip(std::move(callback));
  } else if (callback) {
    callback();
  }
}

engine::Tween LevelTouchScale::PlayResetAnim(float duration) {
  ScaleObject* origin = OriginScale();
  return origin ? origin->PlayResetAnim(duration) : engine::Tween{};
}

// Arms the tutorial step when `wait` is true: the next finished zoom then calls UserOperateScale,
// with this difference kept for it.
void LevelTouchScale::SetCheckScaleOperate(bool wait, int diffId) {
  SetEnabled(true);
  _scaleDiffID = diffId;
  _isResponseScaleOperate = wait;
}

void LevelTouchScale::UserOperateScale() {
  _isResponseScaleOperate = false;
  SetEnabled(false);
  // Captures nothing, so the handler may keep it and call it after this component is gone.
  auto finish = [] { EventMgr::Instance().Raise(EventFinishScaleTutorial()); };
  if (onUserOperateScale) {
    onUserOperateScale(_scaleDiffID, finish);
  } else {
    finish();
  }
}

bool LevelTouchScale::CheckIsInRectTouchPos(engine::Vector2 screenPoint) const {
  engine::RectTransform* area = _rectTouchArea.Get();
  return area && engine::RectTransformUtility::RectangleContainsScreenPoint(area, screenPoint);
}

// The touch area's upper half is the base picture, the lower the changed one.
ScaleObject* LevelTouchScale::PictureAt(engine::Vector2 screenPoint, engine::Vector2& localPoint) const {
  engine::RectTransform* area = _rectTouchArea.Get();
  engine::Vector2 inArea{};
  if (!area || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screenPoint, inArea))
    return nullptr;
  engine::RectTransform* picture = inArea.y >= 0 ? _rectOrigin.Get() : _rectMix.Get();
  auto it = _touchScaleObjMap.find(picture);
  if (!picture || it == _touchScaleObjMap.end()) return nullptr;
  // The centre is wanted in the picture's own coordinates, so the screen point is converted again;
  // the area's local point served just to choose the half.
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(picture, screenPoint, localPoint)) return nullptr;
  return &it->second;
}

bool LevelTouchScale::ZoomAt(engine::Vector2 screenCentre, float factor, engine::Vector2 offset) {
  engine::Vector2 centre{};
  ScaleObject* picture = PictureAt(screenCentre, centre);
  if (!picture) return false;
  picture->ChangeScale(factor, centre, offset);
  if (onPictureMoved) onPictureMoved();
  return true;
}

void LevelTouchScale::PanBy(engine::Vector2 screenDelta) {
  ScaleObject* origin = OriginScale();
  if (!origin) return;
  origin->ChangePos(screenDelta * TouchMoveSpeedMul);
  if (onPictureMoved) onPictureMoved();
  // A timer left from the gesture before would otherwise clear the flag in the middle of this one.
  CancelDisableTouch();
  IsTouchOp = true;
}

void LevelTouchScale::DisableTouchLater() {
  // One handle is kept, so a timer that is still running must be cancelled before its handle is
  // overwritten.
  CancelDisableTouch();
  _disableTimer = _timers.After(DisableTouchDelay, [] { IsTouchOp = false; });
}

void LevelTouchScale::CancelDisableTouch() {
  _timers.Cancel(_disableTimer);
}

void LevelTouchScale::OnDestroy() {
  CancelDisableTouch();
  // Its callback holds `this`, so it must not fire once the component is destroyed.
  _timers.Cancel(_wheelEndTimer);
}

void LevelTouchScale::Update() {
  if (!_isInited) return;
  LevelView* view = _levelView.Get();
  if (!view || !view->IsActived()) return;
  const int count = engine::Input::TouchCount();
  if (count == 2) {
    TwoTouches();
  } else if (count == 1) {
    OneTouch(engine::Engine::Current().Time().deltaTime);
  } else {
    // Zero touches, or three and more, drop the flag at once without waiting for the timer, unless
    // a right-drag is still on.
    if (!_rightDragging) IsTouchOp = false;
    // Mouse without touches: the emulated finger of the left button shows up as a touch above.
    if (count == 0) DesktopMouse();
  }
}

void LevelTouchScale::TwoTouches() {
  const engine::Touch a = engine::Input::GetTouch(0);
  const engine::Touch b = engine::Input::GetTouch(1);
  if (CheckIsInRectTouchPos(a.position) && CheckIsInRectTouchPos(b.position)) {
    if (b.phase == engine::TouchPhase::Began) {
      _isTwoTouch = true;
      CancelDisableTouch();
      IsTouchOp = true;
      firstTouch = a.position;
      secondTouch = b.position;
      // The lower bound of 10 keeps the later division away from zero and damps fingers that
      // almost meet: 4 pixels apart counts as 10.
      _lastTwoTouchDistance = std::max(MinTouchDistance, (a.position - b.position).Magnitude());
    } else if (_isTwoTouch) {
      // The mean of both fingers' moves is the move of their centre: (10, 0) and (20, 0) give (15,
      // 0). Points and distance are renewed after each step, so every factor is an increment:
      // going from 200 to 220 pixels apart gives 1.1.
      const engine::Vector2 moved = ((a.position - firstTouch) + (b.position - secondTouch)) * 0.5f;
      firstTouch = a.position;
      secondTouch = b.position;
      _currentTwoTouchDistance = std::max(MinTouchDistance, (a.position - b.position).Magnitude());
      _curTwoTouchCenterPos = (a.position + b.position) * 0.5f;
      ZoomAt(_curTwoTouchCenterPos, _currentTwoTouchDistance / _lastTwoTouchDistance, moved * TouchMoveSpeedMul);
      _lastTwoTouchDistance = _currentTwoTouchDistance;
    }
  }
  if (Finished(b.phase)) GestureEnded();
}

void LevelTouchScale::GestureEnded() {
  DisableTouchLater();
  ZoomGestureDone();
  _isTwoTouch = false;
  firstTouch = secondTouch = {};
}

// What every finished zoom reports, from fingers or the wheel: the daily task, the tutorial's
// zoom step and the level's "level_scale".
void LevelTouchScale::ZoomGestureDone() {
  // The flag is static and outlives the component, so the task is counted once until ResetStatics.
  if (!isTaskScale) {
    TaskManager::AddTaskSchedule(EDailyTaskConfiguration::scaleImage, 1);
    isTaskScale = true;
  }
  if (_isResponseScaleOperate) UserOperateScale();
  LevelManager& manager = LevelManager::Instance();
  if (!manager.IsLevelOperateScale) manager.OperateLevelScale();
}

void LevelTouchScale::OneTouch(float dt) {
  const engine::Touch touch = engine::Input::GetTouch(0);
  if (!CheckIsInRectTouchPos(touch.position)) return;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      _singleTouchStartPoint = touch.position;
      _touchMoveTime = 0;
      break;
    case engine::TouchPhase::Moved:
      _touchMoveTime += dt;
      // The drag must have moved for over 0.125 s and lie far enough from its start: (60, 50)
      // gives 3600 + 2500 = 6100 and pans, (60, 40) gives 5200 and does not. The frame's own delta
      // is passed on, so the picture does not jump by the distance already covered.
      if (_touchMoveTime > TouchMoveCheckTime &&
          SquaredDistance(touch.position, _singleTouchStartPoint) >= TouchMoveDistance)
        PanBy(touch.deltaPosition);
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      DisableTouchLater();
      break;
    default:
      break;
  }
}

// The wheel zooms at the pointer, a right-drag pans: the steps a pinch and a finger take.
void LevelTouchScale::DesktopMouse() {
  if (!engine::Input::MousePresent()) return;
  const engine::Vector2 pointer = engine::Input::MousePosition();
  const float notches = engine::Input::MouseScrollDelta().y;
  if (notches != 0 && CheckIsInRectTouchPos(pointer)) {
    // At scale 1.5 one notch gives (0.1 + 1.5) / 1.5, about 1.067, which leads to 1.6, so notches
    // add equal amounts of scale rather than multiply it.
    const float scale = Scale();
    // A wheel turn has no end phase: it ends when its notches have stopped for a moment.
    if (ZoomAt(pointer, (notches * WheelScaleStep + scale) / scale, {})) {
      _timers.Cancel(_wheelEndTimer);
      _wheelEndTimer = _timers.After(WheelGestureEnd, [this] { ZoomGestureDone(); });
    }
  }
  // The press must fall inside the area, but the drag may then leave it.
  if (engine::Input::GetMouseButtonDown(1) && CheckIsInRectTouchPos(pointer)) _rightDragging = true;
  if (_rightDragging && engine::Input::GetMouseButton(1)) {
    const engine::Vector2 delta = engine::Input::MouseDelta();
    if (delta.x != 0 || delta.y != 0) PanBy(delta);
  }
  if (_rightDragging && !engine::Input::GetMouseButton(1)) {
    _rightDragging = false;
    DisableTouchLater();
  }
}

}  // namespace game
