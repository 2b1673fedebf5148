/*
 * Opens the confirm dialog and routes its buttons. ShowMessage packs the parameters into a
 * MessageViewArgs for the screen manager, OnInitView wires the buttons, and OnShow applies the
 * arguments of each opening and stores the two actions. The buttons all end in CloseSelf, and the
 * dismiss action waits for OnClose, so a confirm runs the claim action first and the dismiss
 * action after it.
 */
#include "game/progression/views/MessageView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"

namespace game {

void MessageView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("BtnClose", &MessageView::BtnClose)
      .Field("BtnClaim", &MessageView::BtnClaim)
      .Field("BtnStay", &MessageView::BtnStay)
      .Field("BtnMask", &MessageView::BtnMask)
      .Field("TxtContent", &MessageView::TxtContent);
}

void MessageView::ShowMessage(std::function<void(MessageView*)> callback, const std::string& msgContent, bool showMask,
                              bool maskClick, bool showClose, Action claimAction, Action closeAction,
                              Action dismissAction) {
  ViewMgr::Instance()->ShowView<MessageView>(
      [callback = std::move(callback)](MessageView* view) {
        if (callback) callback(view);
      },
      std::move(closeAction),
      MessageViewArgs(msgContent, showMask, maskClick, showClose, std::move(claimAction), std::move(dismissAction)));
}

void MessageView::SetClaimBtnText(const std::string& /*text*/) {}

void MessageView::OnInitView() {
  engine::Ref<MessageView> self(this);
  auto close = [self] {
    if (self) self->CloseSelf();
  };
  for (const engine::Ref<engine::Button>& button : {BtnClose, BtnStay, BtnMask}) {
    if (button) button->onClick.AddListener(close);
  }
  if (BtnClaim) {
    // Read here, before OnShow can move the button to 0 for a notice; later openings with a stay
    // button put it back to this x.
    if (auto* rect = engine::RectTransform::Of(BtnClaim->GetGameObject())) _claimX = rect->anchoredPosition.x;
    BtnClaim->onClick.AddListener([self] {
      if (!self) return;
      // Runs a copy, because the action may open this dialog again and so replace _claimAction
      // while it is still executing. The dialog may also be gone afterwards, hence the second test
      // of self.
      if (Action claim = self->_claimAction) claim();
      if (self) self->CloseSelf();
    });
  }
}

void MessageView::OnShow(const MessageViewArgs& args) {
  if (TxtContent) {
    TxtContent->text = args.content;
    // Translated texts arrive in display order for right-to-left languages.
    TxtContent->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }
  if (BtnMask) {
    BtnMask->GetGameObject()->SetActive(args.showMask);
    BtnMask->SetInteractable(args.maskClick);
  }
  if (BtnClose) BtnClose->GetGameObject()->SetActive(args.showClose);
  // The dialog is kept between uses, so each opening sets both buttons' state.
  if (BtnStay) BtnStay->GetGameObject()->SetActive(!args.confirmOnly);
  if (BtnClaim) {
    if (auto* rect = engine::RectTransform::Of(BtnClaim->GetGameObject()))
      rect->anchoredPosition.x = args.confirmOnly ? 0 : _claimX;
  }
  _claimAction = args.claimAction;
  _dismissAction = args.dismissAction;
}

void MessageView::OnClose() {
  // Taken first: the action may open the dialog again with new actions.
  Action dismiss = std::move(_dismissAction);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. Both resets
  // come before the call, otherwise they would wipe actions set by a reopening.
  _dismissAction = {};
  _claimAction = {};
  if (dismiss) dismiss();
}

}  // namespace game
