/*
 * Puts a line of lesson text on a panel and runs the caller's action when the continue button is
 * pressed, then switches the panel's object off, so one panel can serve lesson after lesson with
 * new text and a new action.
 */
#include "game/play/views/TutorialToast.h"

#include "engine/ui/layout/LayoutRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"

namespace game {

void TutorialToast::Describe(engine::ComponentSchema& schema) {
  schema.Field("TxtContent", &TutorialToast::TxtContent).Field("BtnContinue", &TutorialToast::BtnContinue);
}
SPOTDIFF_COMPONENT(TutorialToast, "TutorialToast");

void TutorialToast::Show(const std::string& textContent, std::function<void()> onBtnAction) {
  GetGameObject()->SetActive(true);
  if (engine::Text* text = TxtContent.Get()) {
    text->text = textContent;
    text->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }
  engine::Button* button = BtnContinue.Get();
  if (!button) return;
  // Each showing has its own action; an earlier one must not run again.
  button->onClick.RemoveAllListeners();
  engine::Ref<TutorialToast> self(this);
  // The hide comes after the action, and the panel is looked up again through the Ref because the
  // action may have removed it.
  button->onClick.AddListener([self, action = std::move(onBtnAction)] {
    if (action) action();
    if (TutorialToast* toast = self.Get()) toast->AnimHideToast();
  });
}

void TutorialToast::AnimHideToast() { GetGameObject()->SetActive(false); }

}  // namespace game
