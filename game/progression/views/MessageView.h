#pragma once
// The common confirm dialog: a text, a confirm button that runs its action, and optionally a
// close button and a dark mask behind it. Every closing (buttons, mask, back key) runs the
// dismiss action; only the confirm button runs the claim action.
#include <functional>
#include <string>
#include <utility>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class Text;
}  // namespace engine

namespace game {

struct MessageViewArgs {
  explicit MessageViewArgs(std::string content, bool showMask = true, bool maskClick = false, bool showClose = true,
                           std::function<void()> claimAction = {}, std::function<void()> dismissAction = {})
      : content(std::move(content)),
        showMask(showMask),
        maskClick(maskClick),
        showClose(showClose),
        claimAction(std::move(claimAction)),
        dismissAction(std::move(dismissAction)) {}
  std::string content;
  bool showMask;
  bool maskClick;  // a tap on the mask closes the dialog
  bool showClose;
  bool confirmOnly = false;  // a notice: the confirm button alone, centred
  std::function<void()> claimAction;
  std::function<void()> dismissAction;
};

class MessageView : public engine::Behaviour<MessageView, ViewWithArgs<MessageViewArgs>> {
 public:
  using Action = std::function<void()>;
  using ConfirmAction = Action;

  static void Describe(engine::ComponentSchema& schema);


  // Opens the dialog; `closeAction` is the screen manager's close action, `callback` runs with the
  // shown dialog.
  static void ShowMessage(std::function<void(MessageView*)> callback, const std::string& msgContent, bool showMask,
                          bool maskClick, bool showClose, Action claimAction, Action closeAction = {},
                          Action dismissAction = {});
  // The confirm button keeps its layout caption.
  void SetClaimBtnText(const std::string& text);

  engine::Ref<engine::Button> BtnClose;
  engine::Ref<engine::Button> BtnClaim;
  engine::Ref<engine::Button> BtnStay;
  engine::Ref<engine::Button> BtnMask;
  engine::Ref<engine::Text> TxtContent;

 protected:
  void OnInitView() override;
  void OnShow(const MessageViewArgs& args) override;
  void OnClose() override;

 private:
  Action _claimAction;
  Action _dismissAction;
  float _claimX = 0;  // the confirm button's place beside the stay button
};

}  // namespace game
