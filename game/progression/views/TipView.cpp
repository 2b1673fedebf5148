/*
 * Shows one line of text that rises and closes by itself. OnShow and TipUtil::ShowTip both lead to
 * Restart, so a first showing and a repeated one start from the same state: counter at 0, panel at
 * its origin, a fresh rise tween. Update then adds up frame time and closes the view through
 * CloseSelf.
 */
#include "game/progression/views/TipView.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

void TipView::OnInitView() {
  ViewWidgets::WireClose(this, "Panel/CloseButton");
  if (engine::GameObject* panel = GetGameObject()->Find("Panel")) _rectPanel = engine::RectTransform::Of(panel);
  _txtContent = ViewWidgets::FindText(this, "Panel/Title");
}

void TipView::OnShow(const TipViewArgs& args) { Restart(args.content); }

void TipView::Restart(const std::string& content) {
  _counter = 0;
  if (_txtContent) {
    _txtContent->text = content;
    // Translated texts arrive in display order for right-to-left languages.
    _txtContent->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }
  // The old tween goes before the position is reset; left running, it would keep moving the panel
  // against the new rise.
  _rise.Kill();
  if (!_rectPanel) return;
  _rectPanel->anchoredPosition = {0, 0};
  _rise = engine::Tweens::AnchorPosY(_rectPanel.Get(), kRiseY, kRiseTime).SetEase(engine::Ease::InSine);
}

void TipView::Update() {
  if (!IsActived()) return;
  _counter += engine::Engine::Current().Time().deltaTime;
  // With a limit of 1.5 s, a restart at 1.2 s gives the new text its full 1.5 s, since the counter
  // went back to 0.
  if (_counter > _counterTime) {
    _counter = 0;
    CloseSelf();
  }
}

void TipView::HideTips() { CloseSelf(); }

void TipView::OnClose() { _rise.Kill(); }

void TipUtil::ShowTip(const std::string& content) {
  ViewMgr* views = ViewMgr::Instance();
  // The manager does not show an open screen again, so an open tip restarts itself.
  if (TipView* open = views->IsViewShow<TipView>() ? views->GetView<TipView>() : nullptr) {
    open->Restart(content);
    return;
  }
  views->ShowView<TipView>(TipViewArgs(content));
}

}  // namespace game
