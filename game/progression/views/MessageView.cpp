#include "game/progression/views/MessageView.h"

#include <any>

#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

void MessageView::ShowMessage(const std::string& content, ConfirmAction onConfirm) {
  ViewMgr::Instance()->ShowView<MessageView>(ViewDatas{content, std::move(onConfirm)});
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

void MessageView::OnShow(const ViewDatas& datas) {
  _onConfirm = nullptr;
  if (datas.size() > 1) {
    if (const auto* action = std::any_cast<ConfirmAction>(&datas[1])) _onConfirm = *action;
  }
  engine::Text* content = ViewWidgets::FindText(this, "Panel/Content");
  const std::string* text = datas.empty() ? nullptr : std::any_cast<std::string>(&datas[0]);
  if (content) content->text = text ? *text : std::string();
}

}  // namespace game
