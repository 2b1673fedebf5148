#include "devtools/console/view/AdStatusPresenter.h"

#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/DebuggerViewRoot.h"

namespace mavo::varozu::debugger {

AdStatusPresenter::~AdStatusPresenter() {
  if (AdStatusMonitorView* view = _monitorView.Get()) {
    view->OnEnableHandler = nullptr;
    view->OnClickHandler = nullptr;
  }
}

void AdStatusPresenter::Init(IDebuggerProxy* proxy, AdStatusMonitorView* view, std::function<void()> onMonitorClicked) {
  _proxy = proxy;
  _onMonitorClickedHandler = std::move(onMonitorClicked);
  if (!view) {
    DebuggerViewRoot* root = DebuggerViewRoot::Instance();
    engine::GameObject* node = root ? root->GetGameObject()->FindDeep(K_ADS_STATUS_NODE) : nullptr;
    view = node ? node->GetComponent<AdStatusMonitorView>() : nullptr;
  }
  _monitorView = engine::Ref<AdStatusMonitorView>(view);
  if (view) {
    view->OnUpdateInfo(LoadingText);
    view->SetIsActive(false);
    view->OnEnableHandler = [this](bool enabled) { OnMonitorEnableEvent(enabled); };
    view->OnClickHandler = [this] { OnMonitorClickEvent(); };
  }
}

AdStatusMonitorView* AdStatusPresenter::MonitorView() const { return _monitorView.Get(); }

void AdStatusPresenter::ShowMonitor() {
  if (AdStatusMonitorView* view = _monitorView.Get()) view->SetIsActive(true);
}

void AdStatusPresenter::HideMonitor() {
  if (AdStatusMonitorView* view = _monitorView.Get()) view->SetIsActive(false);
}

void AdStatusPresenter::OnMonitorEnableEvent(bool) {}

void AdStatusPresenter::OnMonitorClickEvent() {
  if (auto handler = _onMonitorClickedHandler) handler();
}

}  // namespace mavo::varozu::debugger
