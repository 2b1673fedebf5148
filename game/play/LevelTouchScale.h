#pragma once
// The play screen's zoom gesture on both pictures: two fingers zoom (1..2) about their centre,
// one finger pans once zoomed; on a desktop the wheel zooms at the pointer and a right-drag
// pans, through the same zoom and pan steps; a wheel turn ends like a lifted finger. While a gesture moves a picture (and 0.1 s after
// it ends) IsTouchOp is set, so a tap on a picture is not taken as a miss.
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/play/ScaleObject.h"

namespace engine {
class ComponentSchema;
class RectTransform;
}  // namespace engine

namespace game {

class LevelView;

class LevelTouchScale : public engine::Behaviour<LevelTouchScale> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static inline bool IsTouchOp = false;
  static constexpr float MinTouchDistance = 10;
  static constexpr float TouchMoveCheckTime = 0.125f;
  static constexpr float TouchMoveDistance = 6000;  // squared pixels
  static constexpr float TouchMoveSpeedMul = 2;
  static inline float TouchScaleMul = 1.5f;
  // One wheel notch adds this much scale (the factor is (notches × step + scale) / scale).
  static constexpr float WheelScaleStep = 0.1f;
  static constexpr float DisableTouchDelay = 0.1f;
  // A wheel zoom counts as finished once no notch came for this long (game seconds).
  static constexpr float WheelGestureEnd = 0.25f;

  engine::Ref<engine::RectTransform> _rectOrigin;
  engine::Ref<engine::RectTransform> _rectMix;
  engine::Ref<engine::RectTransform> _rectTouchArea;

  // Called whenever a gesture moved a picture (the play screen follows with its hint circle).
  std::function<void()> onPictureMoved;
  // The tutorial's zoom is done: bring difference `diffId` to the frame centre, then call `done`.
  std::function<void(int diffId, std::function<void()> done)> onUserOperateScale;

  void InitTouchScale(LevelView* levelView);
  bool IsInited() const { return _isInited; }
  void Reset();
  void ResetShowTip(std::function<void()> callback);
  engine::Tween PlayResetAnim(float duration);
  // The base picture's zoom (its mirror follows); null before InitTouchScale.
  ScaleObject* OriginScale() const;
  ScaleObject* MixScale() const;
  float Scale() const;

  void SetCheckScaleOperate(bool wait, int diffId);
  void UserOperateScale();
  void DisableTouch() { IsTouchOp = false; }
  bool CheckIsInRectTouchPos(engine::Vector2 screenPoint) const;

  // The zoom and pan steps every input road goes through (screen pixels). ZoomAt is false when
  // the point lies on neither picture.
  bool ZoomAt(engine::Vector2 screenCentre, float factor, engine::Vector2 offset);
  void PanBy(engine::Vector2 screenDelta);

  void Update() override;
  void OnDestroy() override;

  // Clears the per-run state (tests).
  static void ResetStatics();

 private:
  void TwoTouches();
  void OneTouch(float dt);
  void DesktopMouse();
  void DisableTouchLater();
  void CancelDisableTouch();
  void GestureEnded();
  void ZoomGestureDone();
  ScaleObject* PictureAt(engine::Vector2 screenPoint, engine::Vector2& localPoint) const;

  static inline bool isTaskScale = false;

  engine::Vector2 firstTouch, secondTouch, _curTwoTouchCenterPos;
  float _lastTwoTouchDistance = 0;
  float _currentTwoTouchDistance = 0;
  bool _isTwoTouch = false;
  bool _isInited = false;
  float _touchMoveTime = 0;
  engine::Vector2 _singleTouchStartPoint;
  bool _isResponseScaleOperate = false;
  bool _rightDragging = false;
  // Mutable: the const accessors hand out the zoom they hold.
  mutable std::map<const engine::RectTransform*, ScaleObject> _touchScaleObjMap;
  engine::Ref<LevelView> _levelView;
  int _scaleDiffID = 0;
  engine::TimerOwner _timers;
  engine::TimerHandle _disableTimer;
  engine::TimerHandle _wheelEndTimer;
};

}  // namespace game
