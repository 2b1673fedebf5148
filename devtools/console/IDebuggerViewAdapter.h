#pragma once
// The seam through which a view plug-in attaches to the console's data source: it reports which
// of its two surfaces (the options page, the floating ad monitor) are shown, and shows the
// monitor when asked.
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

class IDebuggerViewAdapter {
 public:
  // (optionsVisible, monitorVisible)
  using VisibilityEvent = sdk::framework::MulticastAction<bool, bool>;

  virtual ~IDebuggerViewAdapter() = default;
  virtual VisibilityEvent::Handle AddVisibilityChanged(VisibilityEvent::Handler handler) = 0;
  virtual void RemoveVisibilityChanged(VisibilityEvent::Handle handle) = 0;
  virtual void ShowMonitor() = 0;
  virtual void Dispose() = 0;
};

}  // namespace mavo::varozu::debugger
