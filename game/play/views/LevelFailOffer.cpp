/*
 * Runs the timed change from the ad-only offer to the coin and skip offers. Begin sets the first
 * phase and builds a sequence that empties the mask; its completion swaps the buttons and then
 * calls the owner's callback. Killing showSequence is what cancels the swap.
 */
#include "game/play/views/LevelFailOffer.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {
namespace {
void Show(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->GetGameObject()->SetActive(shown);
}
}  // namespace

void LevelFailOffer::Begin(engine::GameObject* owner, Buttons buttons, std::function<void()> onChoice) {
  Show(buttons.adContinue, true);
  Show(buttons.coinContinue, false);
  Show(buttons.adSkip, false);
  // The old sequence is stopped before the mask is refilled, or it would go on emptying it.
  showSequence.Kill();
  engine::Ref<engine::Image> mask = buttons.maskADContinue;
  if (mask) mask->SetFillAmount(1);
  showSequence = engine::Sequence::Create();
  // Linear from 1 to 0 over 5 s: after 2 s the mask stands at 0.6. The lambdas hold the mask by
  // Ref and test it on each use, since the image may be gone by then.
  showSequence.Append(engine::Tweens::To<float>([mask] { return mask ? mask->FillAmount() : 0.0f; },
                                                [mask](float v) {
                                                  if (mask) mask->SetFillAmount(v);
                                                },
                                                0.0f, kAdOnlySeconds)
                          .SetEase(engine::Ease::Linear));
  auto choice = [buttons, onChoice = std::move(onChoice)] {
    Show(buttons.adContinue, false);
    Show(buttons.coinContinue, true);
    Show(buttons.adSkip, true);
    if (onChoice) onChoice();
  };
  showSequence.OnComplete(choice).SetLink(owner);
}

}  // namespace game
