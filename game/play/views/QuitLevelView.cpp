/*
 * Asks whether to leave the level and reports the answer through two callbacks stored in the view.
 * Quitting runs the quit action and then closes; staying just closes. Both end in OnClose, which
 * runs the dismiss action.
 */
#include "game/play/views/QuitLevelView.h"

#include "engine/ui/Button.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/foundation/ViewMgr.h"

namespace game {

void QuitLevelView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("Btnmask", &QuitLevelView::Btnmask)
      .Field("BtnClose", &QuitLevelView::BtnClose)
      .Field("BtnStay", &QuitLevelView::BtnStay)
      .Field("BtnClaim", &QuitLevelView::BtnClaim);
}

void QuitLevelView::ShowQuitLevelView(std::function<void()> quitAction, std::function<void()> closeAction) {
  ViewMgr::Instance()->ShowView<QuitLevelView>(
      [quitAction = std::move(quitAction), closeAction = std::move(closeAction)](QuitLevelView* view) mutable {
        view->_quitAction = std::move(quitAction);
        view->_dismissAction = std::move(closeAction);
      });
}

void QuitLevelView::OnInitView() {
  engine::Ref<QuitLevelView> self(this);
  for (const auto& button : {Btnmask, BtnClose, BtnStay})
    if (button) button->onClick.AddListener([self] {
      if (self) self->CloseSelf();
    });
  if (BtnClaim) BtnClaim->onClick.AddListener([self] {
    if (self) self->OnQuit();
  });
}

void QuitLevelView::OnQuit() {
  // The member is emptied before the call, so a quit action that closes this view itself can't be
  // run a second time.
  if (auto quit = std::exchange(_quitAction, nullptr)) quit();
  CloseSelf();
}

void QuitLevelView::OnClose() {
  // After a stay the quit action is still set; clearing it releases what it captured.
  _quitAction = nullptr;
  if (auto dismiss = std::exchange(_dismissAction, nullptr)) dismiss();
}

}  // namespace game
