#pragma once
// The common message dialog: a text, a confirm button that runs its action, a close button.
#include <functional>
#include <string>
#include <utility>

#include "game/foundation/ViewBase.h"

namespace game {

struct MessageViewArgs {
  explicit MessageViewArgs(std::string content, std::function<void()> onConfirm = {})
      : content(std::move(content)), onConfirm(std::move(onConfirm)) {}
  std::string content;
  // Runs after the confirm button closed the dialog.
  std::function<void()> onConfirm;
};

class MessageView : public engine::Behaviour<MessageView, ViewWithArgs<MessageViewArgs>> {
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
  void OnShow(const MessageViewArgs& args) override;
  void OnClose() override {}

 private:
  ConfirmAction _onConfirm;
};

}  // namespace game
