#include "game/progression/views/MessageView.h"

#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

void MessageView::ShowMessage(const std::string& content, ConfirmAction onConfirm) {
  ViewMgr::Instance()->ShowView<MessageView>(MessageViewArgs(content, std::move(onConfirm)));
}

void MessageView::SetClaimBtnText(const std::string& text) {
  if (engine::Text* label = ViewWidgets::FindText(this, "Panel/ConfirmButton/Label")) label->text = text;
}

void MessageView::OnInitView() {
  ViewWidgets::WireClose(this, "Panel/CloseButton");
  engine::Ref<MessageView> self(this);
  ViewWidgets::WireClick(this, "Panel/ConfirmButton", [self] {
    if (!self) return;
    ConfirmAction action = self->_onConfirm;
    self->CloseSelf();
    if (action) action();
  });
}

void MessageView::OnShow(const MessageViewArgs& args) {
  _onConfirm = args.onConfirm;
  if (engine::Text* content = ViewWidgets::FindText(this, "Panel/Content")) content->text = args.content;
}

}  // namespace game
