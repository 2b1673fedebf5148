/*
 * Keeps one lazily made presenter behind static calls. The first install, explicit or made by a
 * show or hide call, fixes the view, tap action and data source until Reset, so a host with a data
 * source has to install before it shows the monitor.
 */
#include "devtools/console/view/AdStatus.h"

#include "devtools/console/view/AdStatusPresenter.h"
#include "engine/core/ResetRegistry.h"

namespace mavo::varozu::debugger {
namespace {

struct Installed {
  std::unique_ptr<AdStatusPresenter> adp;
  bool inited = false;
};

// Never destroyed: the presenter leaves the hooks of a data source that may be gone at exit.
Installed& S() {
  static auto* installed = new Installed();
  return *installed;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AdStatus::Reset(); });

}  // namespace

void AdStatus::Install(AdStatusMonitorView* view, std::function<void()> onMonitorClicked, IDebuggerProxy* proxy) {
  if (S().inited) return;
  S().inited = true;
  S().adp = std::make_unique<AdStatusPresenter>();
  S().adp->Init(proxy, view, std::move(onMonitorClicked));
}

void AdStatus::ShowMonitor() {
  Install(nullptr, {}, nullptr);
  S().adp->ShowMonitor();
}

void AdStatus::HideMonitor() {
  Install(nullptr, {}, nullptr);
  S().adp->HideMonitor();
}

AdStatusPresenter* AdStatus::Presenter() { return S().adp.get(); }

void AdStatus::Reset() {
  // Destroying the presenter takes its handlers off the hooks, so the data source must still exist
  // here.
  S().adp.reset();
  S().inited = false;
}

}  // namespace mavo::varozu::debugger
