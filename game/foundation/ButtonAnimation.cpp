/*
 * Turns pointer events on a button into press and release presets played on one rect transform.
 * Awake chooses that target and records its scale, which Play hands to CommonAnimMgr on each press
 * and release. A press needs an interactable button; a release does not.
 */
#include "game/foundation/ButtonAnimation.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/CommonAnimMgr.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/VibrationController.h"

namespace game {
namespace {

// The return after the switch covers a type value outside the four named ones, which then moves
// like Big.
BtnAnimEnumType PresetOf(BtnEnumType type, bool down) {
  switch (type) {
    case BtnEnumType::Big: return down ? BtnAnimEnumType::BigDown : BtnAnimEnumType::BigUp;
    case BtnEnumType::Short: return down ? BtnAnimEnumType::ShortDown : BtnAnimEnumType::ShortUp;
    case BtnEnumType::Circle: return down ? BtnAnimEnumType::CircleDown : BtnAnimEnumType::CircleUp;
    case BtnEnumType::Lang: return down ? BtnAnimEnumType::LangDown : BtnAnimEnumType::LangUp;
  }
  return down ? BtnAnimEnumType::BigDown : BtnAnimEnumType::BigUp;
}

}  // namespace

void ButtonAnimation::Awake() {
  engine::RectTransform* element =
      animationTransform ? animationTransform.Get() : engine::RectTransform::Of(GetGameObject());
  Transform = element;
  // Taken before any press, so a scale caught halfway through an animation never becomes the base.
  // A target laid out at 0.9 keeps 0.9 as its base, not 1.
  scaleOriginal = element->localScale;
  // An animator on the same object could drive the button against the tweens, so it is switched
  // off.
  if (auto* animator = GetGameObject()->GetComponent<engine::Animator>()) animator->SetEnabled(false);
  if (!MyButton) MyButton = GetGameObject()->GetComponent<engine::Button>();
  if (engine::Button* button = MyButton.Get()) {
    // A button that cannot be pressed is drawn untinted.
    button->colors.disabledColor = engine::Color{1, 1, 1, 1};
  }
}

void ButtonAnimation::OnPointerDown(engine::PointerEventData&) {
  engine::Button* button = MyButton.Get();
  if (!ifPlayAnimation || !button || !button->Interactable()) return;
  if (BtnMusicType == BtnMusicEnumType::Common) {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_BTN_CLICK, 1.0f, false);
  }
  VibrationController::Instance().Vibration_Selection();
  // The target is needed only for the animation; sound and haptic have already played without it.
  if (Transform) Play(true);
}

void ButtonAnimation::OnPointerUp(engine::PointerEventData&) {
  // Interactable is deliberately not asked for here: a button disabled while the finger is down
  // must still get its release preset, or it would stay in its pressed pose.
  if (!ifPlayAnimation || !MyButton || !Transform) return;
  Play(false);
}

void ButtonAnimation::OnPointerClick(engine::PointerEventData&) {}

void ButtonAnimation::Play(bool down) {
  engine::RectTransform* element = Transform.Get();
  // A quick tap can release before the press tween ends; killing it first keeps two tweens from
  // working on the same element.
  engine::Tweens::KillTweensOf(element);
  CommonAnimMgr::Instance().PlayBtnClickAnim(element, PresetOf(BtnType, down), scaleOriginal, 0, {});
}

void ButtonAnimation::Describe(engine::ComponentSchema& schema) {
  schema.Internal("MyButton", &ButtonAnimation::MyButton)
      .Internal("animationTransform", &ButtonAnimation::animationTransform)
      .Internal("Transform", &ButtonAnimation::Transform);
}
// Added by code to buttons, never named by a file.
SPOTDIFF_COMPONENT(ButtonAnimation, "");

}  // namespace game
