#include "game/progression/views/LoadingView.h"

#include "engine/core/Engine.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/NetworkUtil.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/views/TipView.h"

namespace game {

void LoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

void LoadingView::SetData(const std::string& type, const std::string& id, const std::string& name) {
  levelType = type;
  pictureId = id;
  levelName = name;
}

void LoadingView::OnShow() {
  StopWait();
  engine::Ref<LoadingView> self(this);
  _timeOutWait = engine::Engine::Current().GetTimers().After(kTimeOutSeconds, [self] {
    if (!self || !self->IsActived()) return;
    self->_timeOutWait = {};
    self->CloseSelf();
    TipUtil::ShowTip(ILTranslate::Translate(NetworkUtil::IsNetAvaliable() ? ILConsts::TipInternetTimeOut
                                                                           : ILConsts::TipNoInternet));
  });
}

void LoadingView::OnClose() { StopWait(); }

void LoadingView::StopWait() {
  engine::Engine::Current().GetTimers().Cancel(_timeOutWait);
  _timeOutWait = {};
}

}  // namespace game
