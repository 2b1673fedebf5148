/*
 * Drives the chest opening through an animator whose timed event swaps the lid, starts the
 * particles and runs the caller's callback. InitChest closes the chest and stores the callback, so
 * it belongs before PlayChestOpen. HideParticle ends the show but leaves the lid as it is.
 */
#include "game/play/widgets/ChestWidget.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"

namespace game {

void ChestWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("_imgChestBottom", &ChestWidget::_imgChestBottom)
      .Field("_imgChestOpenTop", &ChestWidget::_imgChestOpenTop)
      .Field("_imgChestCloseTop", &ChestWidget::_imgChestCloseTop)
      .Field("_objChestOpenParticle", &ChestWidget::_objChestOpenParticle);
}
SPOTDIFF_COMPONENT(ChestWidget, "ChestWidget");

// Both opening states get the same event, so either one reaches the callback. A state the animator
// lacks is added with a length of 1.2 seconds, which puts the event at 0.6 halfway through. The
// animator stays disabled until PlayChestOpen.
void ChestWidget::Awake() {
  engine::Animator* animator = GetGameObject()->GetComponent<engine::Animator>();
  if (!animator) animator = GetGameObject()->AddComponent<engine::Animator>();
  for (const char* state : {kOpenState, kOpenCoinsOnlyState}) {
    if (!animator->HasState(state)) animator->AddState(state, 1.2f);
    engine::Ref<ChestWidget> self(this);
    animator->AddStateEvent(state, kOpenMoment, [self] {
      if (ChestWidget* widget = self.Get()) widget->OnAnimEventChestOpenTrigger();
    });
  }
  animator->SetEnabled(false);
  _chestAnimator = animator;
}

void ChestWidget::InitChest(int /*grade*/, std::function<void()> openCallback) {
  if (engine::Animator* animator = _chestAnimator.Get()) animator->SetEnabled(false);
  if (engine::GameObject* particle = _objChestOpenParticle.Get()) particle->SetActive(false);
  ShowLid(false);
  _chestOpenCallback = std::move(openCallback);
}

void ChestWidget::PlayChestOpen(bool onlyCoin) {
  if (engine::Animator* animator = _chestAnimator.Get()) {
    animator->SetEnabled(true);
    animator->Play(onlyCoin ? kOpenCoinsOnlyState : kOpenState, 0);
  }
  // The sound starts at 0.5 seconds, just before the lid opens at 0.6. The call captures nothing
  // of the widget, so it needs no Ref.
  engine::Tweens::DelayedCall(kSoundDelay, [] {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_CHEST_OPEN);
  });
}

void ChestWidget::OnAnimEventChestOpenTrigger() {
  ShowLid(true);
  if (engine::GameObject* particle = _objChestOpenParticle.Get()) particle->SetActive(true);
  // The callback is kept after it runs, so a further opening calls it again until InitChest
  // replaces it.
  if (_chestOpenCallback) _chestOpenCallback();
}

void ChestWidget::HideParticle() {
  if (engine::Animator* animator = _chestAnimator.Get()) animator->SetEnabled(false);
  if (engine::GameObject* particle = _objChestOpenParticle.Get()) particle->SetActive(false);
}

void ChestWidget::ShowLid(bool open) {
  if (engine::Image* top = _imgChestOpenTop.Get()) top->GetGameObject()->SetActive(open);
  if (engine::Image* top = _imgChestCloseTop.Get()) top->GetGameObject()->SetActive(!open);
}

}  // namespace game
