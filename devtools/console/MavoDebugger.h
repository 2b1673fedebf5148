#pragma once
// The facade through which the game opens the debug console. `ShowAdsMonitor` shows the floating
// ad monitor at once when the framework has finished its start, else once when it does (however
// often it was asked meanwhile). The console opens only in developer builds (`--debug`).
// Main thread.
#include <functional>

#include "devtools/console/DebuggerProxy.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

class MavoDebugger {
 public:
  // The data source, made on first use; the facade hears its visibility and its snapshots.
  static DebuggerProxy& Proxy();
  // The framework has reported itself initialised; false without a data source yet.
  static bool isReady();
  // Null: std::invalid_argument naming "factory".
  static void SetViewAdapterFactory(DebuggerProxy::ViewAdapterFactory factory);
  static void ShowAdsMonitor();
  // Runs `action`; a failure is written to the error log and goes no further.
  static void SafeRun(const std::function<void()>& action);
  // Whether any console surface is shown, at each change; offered to host code.
  static sdk::framework::MulticastAction<bool>& OnVisibleChanged();

  // Back to the state at process start (tests).
  static void Reset();

 private:
  static void OnReady();
};

}  // namespace mavo::varozu::debugger
