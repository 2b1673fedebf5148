/*
 * Works out where the hole goes, writes it to the mask material and animates its radius. ShowTip
 * stores the canvas and the target image, then UpdateTipShow turns the target's world corners into
 * a centre and radius in canvas space. A closing-in tween leads to an endless pulse, and the
 * finger appears once the closing-in is done. Both tweens write the radius through SetRadius, so a
 * new run or a close has to stop the old ones. Awake must have found the image and its material
 * first: without them ShowTip logs an error or UpdateTipShow does nothing.
 */
#include "game/foundation/CircleShaderController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

void CircleShaderController::Awake() {
  engine::Image* own = GetGameObject()->GetComponent<engine::Image>();
  _img = own;
  if (own) {
    own->SetEnabled(false);
    // The image and `_material` hold the same object, so values set through `_material` reach what
    // the image draws. A material already on the image is kept.
    if (!own->material) own->material = std::make_shared<engine::Material>("UI/CircleMask");
    _material = own->material;
  }
  if (ImgTipFinger && ImgTipFinger->GetGameObject()->Parent())
    _tipCenter = engine::RectTransform::Of(ImgTipFinger->GetGameObject()->Parent());
  ResetMaterial();
}

// The material and the tweens belong to the template's run; a copy starts without them.
void CircleShaderController::OnCloned(const engine::CloneMap& map) {
  _material.reset();
  _scaleLoopTween = {};
  _openTween = {};
}

engine::Animator* CircleShaderController::AnimTip() {
  if (!_animTip) _animTip = GetGameObject()->GetComponentInChildren<engine::Animator>(true);
  return _animTip.Get();
}

// Looks the finger's parent up again when the cached reference is empty, for instance when the
// finger was assigned after Awake. Null while there is no finger or it has no parent.
engine::RectTransform* CircleShaderController::TipCenter() {
  if (!_tipCenter && ImgTipFinger && ImgTipFinger->GetGameObject()->Parent())
    _tipCenter = engine::RectTransform::Of(ImgTipFinger->GetGameObject()->Parent());
  return _tipCenter.Get();
}

void CircleShaderController::ResetMaterial() {
  if (_material) {
    _material->SetFloat(Slider, 0);
    _material->SetVector(Center, {0, 0, 0, 0});
  }
  if (engine::Image* img = _img.Get()) img->SetEnabled(false);
}

void CircleShaderController::SetRadius(float radius) {
  if (_material) _material->SetFloat(Slider, radius);
}

// Keeps the current width and makes the mask half the parent's height plus 200: under a parent
// 1920 high it becomes 1160. Without a parent rect the height stays as it is.
void CircleShaderController::InitMaskRect() {
  auto* rect = engine::RectTransform::Of(GetGameObject());
  auto* parent = rect->ParentRect();
  const float width = rect->Size().x;
  const float height = parent ? parent->Size().y * 0.5f + 200 : rect->Size().y;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void CircleShaderController::ShowTip(engine::RectTransform* rectTipCanvas, engine::Image* diffFrame, bool showMask,
                                     bool showFinger) {
  _rectCanvas = rectTipCanvas;
  _isShowTip = true;
  _imgTarget = diffFrame;
  engine::Image* img = _img.Get();
  if (!img) {
    engine::Log::Error("CircleShaderController _img is null");
    return;
  }
  img->SetEnabled(showMask);
  engine::Ref<CircleShaderController> self(this);
  engine::Ref<engine::Image> frame = _imgTarget;
  // `showMask` also decides the timing. With the mask the finger waits for the half-second
  // closing-in; without it the callback runs inside this call. The callback resolves its
  // references when it runs, so a controller or frame that has gone by then is skipped.
  UpdateTipShow(showMask, true, [self, frame, showFinger] {
    CircleShaderController* c = self.Get();
    if (!c) return;
    if (c->ImgTipFinger) c->ImgTipFinger->GetGameObject()->SetActive(showFinger);
    if (engine::Animator* anim = c->AnimTip()) anim->SetEnabled(showFinger);
    if (engine::RectTransform* centre = c->TipCenter()) {
      // The frame's position is read when the callback runs, so the finger lands where the frame
      // is after the closing-in, not where it was when the tip was requested.
      if (frame) centre->SetPosition(engine::RectTransform::Of(frame->GetGameObject())->Position());
      centre->GetGameObject()->SetActive(true);
    }
  });
  GetGameObject()->SetAsLastSibling();
}

void CircleShaderController::UpdateTipShow(bool tween, bool isEndTweenScale, std::function<void()> showFingerAction) {
  engine::Image* target = _imgTarget.Get();
  // Without a target or a material nothing starts, and `showFingerAction` is not called.
  if (!target || !_material) return;
  auto corners = engine::RectTransform::Of(target->GetGameObject())->GetWorldCorners();
  const Vector2 a = WorldToCanvasPos(corners[0]);
  const Vector2 b = WorldToCanvasPos(corners[2]);
  // Half the diagonal puts the hole's edge through the target's corners, and `_shrinkNum` widens
  // it from there. Canvas corners (0, 0) and (60, 80) give a diagonal of 100, so with the default
  // 10 the radius is 60.
  const float radius = (a - b).Magnitude() * 0.5f + static_cast<float>(_shrinkNum);
  const Vector3 mid{corners[0].x + (corners[3].x - corners[0].x) * 0.5f,
                    corners[0].y + (corners[1].y - corners[0].y) * 0.5f, 0};
  const Vector2 centre = WorldToCanvasPos(mid);
  _material->SetVector(Center, {centre.x, centre.y, 0, 0});

  engine::Ref<CircleShaderController> self(this);
  auto finish = [self, radius, isEndTweenScale, showFingerAction] {
    CircleShaderController* c = self.Get();
    // With `isEndTweenScale` false the hole stays still at its final radius, and the finger
    // callback is skipped together with the pulse.
    if (!c || !isEndTweenScale) return;
    c->StartPulse(radius);
    if (showFingerAction) showFingerAction();
  };
  if (tween) {
    // Opens the hole wide at once, so the mask does not show the previous radius before the
    // tween's first update.
    SetRadius(1000);
    _openTween.Kill();
    _openTween = engine::Tweens::To<float>([] { return 1000.0f; },
                                           [self](float r) {
                                             if (auto* c = self.Get()) c->SetRadius(r);
                                           },
                                           radius, 0.5f)
                     .SetLink(GetGameObject())
                     .OnComplete([self, radius, finish] {
                       // Sets the exact end radius before the pulse starts from it.
                       if (auto* c = self.Get()) c->SetRadius(radius);
                       finish();
                     });
  } else {
    SetRadius(radius);
    finish();
  }
}

// Swings between `radius` and `radius` + 20, one second each way, until killed: 60 grows to 80 and
// comes back. The previous pulse is killed first, as two loops would fight over the same material
// value.
void CircleShaderController::StartPulse(float radius) {
  _scaleLoopTween.Kill();
  engine::Ref<CircleShaderController> self(this);
  _scaleLoopTween = engine::Tweens::To<float>([radius] { return radius; },
                                              [self](float r) {
                                                if (auto* c = self.Get()) c->SetRadius(r);
                                              },
                                              radius + 20, 1.0f)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetLink(GetGameObject());
}

// Stops both tweens as well as clearing the material, because either of them would write a radius
// back over the 0 set by ResetMaterial.
void CircleShaderController::CloseTip() {
  _isShowTip = false;
  _openTween.Kill();
  _openTween = {};
  ResetMaterial();
  if (engine::RectTransform* centre = TipCenter()) centre->GetGameObject()->SetActive(false);
  if (engine::Animator* anim = AnimTip()) anim->SetEnabled(false);
  _scaleLoopTween.Kill();
  _scaleLoopTween = {};
}

// World x and y are used directly as the screen point. With no canvas set they are returned
// unchanged.
Vector2 CircleShaderController::WorldToCanvasPos(Vector3 world) const {
  Vector2 local{world.x, world.y};
  if (engine::RectTransform* canvas = _rectCanvas.Get())
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas, {world.x, world.y}, local);
  return local;
}

void CircleShaderController::Describe(engine::ComponentSchema& schema) {
  using C = CircleShaderController;
  // The material and the tweens are not listed here; OnCloned clears them by hand.
  schema.Field("ImgTipFinger", &C::ImgTipFinger)
      .Field("_shrinkNum", &C::_shrinkNum)
      .Internal("_img", &C::_img)
      .Internal("_imgTarget", &C::_imgTarget)
      .Internal("_rectCanvas", &C::_rectCanvas)
      .Internal("_animTip", &C::_animTip)
      .Internal("_tipCenter", &C::_tipCenter);
}
SPOTDIFF_COMPONENT(CircleShaderController, "CircleShaderController");

}  // namespace game
