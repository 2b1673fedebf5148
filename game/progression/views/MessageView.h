#pragma once
// The common message dialog: a text, a confirm button that runs its action, a close button.
#include <functional>
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class MessageView : public engine::Behaviour<MessageView, ViewBase> {
 public:
  using ConfirmAction = std::function<void()>;

  std::string ViewName() const override { return "MessageView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TipLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

  // Opens the dialog with `content`; the confirm button closes it, then runs `onConfirm`.
  static void ShowMessage(const std::string& content, ConfirmAction onConfirm);
  void SetClaimBtnText(const std::string& text);

 protected:
  void OnInitView() override;
  // datas[0]: the text (std::string); datas[1]: the confirm action (MessageView::ConfirmAction).
  void OnShow(const ViewDatas& datas) override;
  void OnClose() override {}

 private:
  ConfirmAction _onConfirm;
};

}  // namespace game
