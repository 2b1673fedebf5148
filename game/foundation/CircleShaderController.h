#pragma once
// The tutorial and hint spotlight: a dark mask over a picture half with a round hole over one
// difference, and optionally a pointing finger on it. The hole closes in from a large circle,
// then pulses gently until the spotlight is closed. The mask's material takes the hole's centre
// ("_Center", canvas-local) and radius ("_Slider", 0 for no hole).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class ComponentSchema;
class Animator;
class Image;
class Material;
class RectTransform;
}  // namespace engine

namespace game {

class CircleShaderController : public engine::Behaviour<CircleShaderController> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Ref<engine::Image> ImgTipFinger;
  bool _isShowTip = false;
  std::shared_ptr<engine::Material> _material;
  engine::Ref<engine::Image> _img;
  engine::Ref<engine::Image> _imgTarget;
  engine::Ref<engine::RectTransform> _rectCanvas;
  int _shrinkNum = 10;
  // The material's property names (our materials are keyed by name).
  static inline const std::string Slider = "_Slider";
  static inline const std::string Center = "_Center";
  engine::Ref<engine::Animator> _animTip;
  engine::Ref<engine::RectTransform> _tipCenter;
  engine::Tween _scaleLoopTween;

  engine::Animator* AnimTip();
  engine::RectTransform* TipCenter();
  bool IsEnableTipShader() const { return _isShowTip; }

  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;

  void InitMaskRect();
  // `diffFrame` is the frame image of the difference to light up (a play item's ImgFrame).
  void ShowTip(engine::RectTransform* rectTipCanvas, engine::Image* diffFrame, bool showMask, bool showFinger);
  void UpdateTipShow(bool tween, bool isEndTweenScale, std::function<void()> showFingerAction = {});
  void CloseTip();
  engine::Vector2 WorldToCanvasPos(engine::Vector3 world) const;

 private:
  void ResetMaterial();
  void SetRadius(float radius);
  void StartPulse(float radius);

  // The closing-in animation, so a close during it stops it too.
  engine::Tween _openTween;
};

}  // namespace game
