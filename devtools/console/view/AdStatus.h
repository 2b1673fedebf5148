#pragma once
// A stand-alone ad monitor, for host code outside the console: the first call installs one
// presenter for the process (on the console root's "ads_status" monitor when no view is given).
// Showing it before any install, or without a data source, shows "AdService not initialized...".
// Main thread.
#include <functional>
#include <memory>

namespace mavo::varozu::debugger {

class AdStatusMonitorView;
class AdStatusPresenter;
class IDebuggerProxy;

class AdStatus {
 public:
  // Once per process; later calls do nothing.
  static void Install(AdStatusMonitorView* view, std::function<void()> onMonitorClicked, IDebuggerProxy* proxy);
  static void ShowMonitor();
  static void HideMonitor();
  // The installed presenter, or null.
  static AdStatusPresenter* Presenter();
  // Back to the state at process start (tests).
  static void Reset();
};

}  // namespace mavo::varozu::debugger
