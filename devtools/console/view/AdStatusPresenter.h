#pragma once
// The presenter of the console's floating ad monitor: it takes the monitor view (given, or the
// "ads_status" object of the console root), shows "ads is on loading..." in it, hides it, and
// runs the tap action when the monitor is tapped. Main thread.
#include <functional>

#include "engine/scene/Ref.h"

namespace mavo::varozu::debugger {

class AdStatusMonitorView;
class IDebuggerProxy;

class AdStatusPresenter {
 public:
  static constexpr const char* K_ADS_STATUS_NODE = "ads_status";
  static constexpr const char* LoadingText = "ads is on loading...";

  AdStatusPresenter() = default;
  AdStatusPresenter(const AdStatusPresenter&) = delete;
  AdStatusPresenter& operator=(const AdStatusPresenter&) = delete;
  // Lets go of the view's handlers.
  ~AdStatusPresenter();

  void Init(IDebuggerProxy* proxy, AdStatusMonitorView* view, std::function<void()> onMonitorClicked);
  void ShowMonitor();
  void HideMonitor();
  AdStatusMonitorView* MonitorView() const;
  IDebuggerProxy* Proxy() const { return _proxy; }

 private:
  void OnMonitorEnableEvent(bool enabled);
  void OnMonitorClickEvent();

  IDebuggerProxy* _proxy = nullptr;  // not owning
  engine::Ref<AdStatusMonitorView> _monitorView;
  std::function<void()> _onMonitorClickedHandler;
};

}  // namespace mavo::varozu::debugger
