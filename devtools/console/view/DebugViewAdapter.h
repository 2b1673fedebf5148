#pragma once
// The view plug-in the console's data source drives: it owns the console's pages, shows the
// monitor when asked and reports which of the two surfaces (options page, ad monitor) are shown,
// only when that pair changes. One per process.
#include <memory>
#include <optional>
#include <string>

#include "devtools/console/IDebuggerViewAdapter.h"
#include "devtools/console/OptionModel.h"
#include "devtools/console/view/MavoDebugView.h"

namespace mavo::varozu::debugger {

class IDebuggerProxy;

class DebugViewAdapter final : public IDebuggerViewAdapter {
 public:
  static std::shared_ptr<DebugViewAdapter> GetOrCreate(IDebuggerProxy& proxy);
  // Forgets the adapter (tests); its view and the console root stay until the scene goes.
  static void Reset();

  explicit DebugViewAdapter(IDebuggerProxy& proxy);
  ~DebugViewAdapter() override;

  VisibilityEvent::Handle AddVisibilityChanged(VisibilityEvent::Handler handler) override;
  void RemoveVisibilityChanged(VisibilityEvent::Handle handle) override;
  void ShowMonitor() override;
  void Dispose() override;
  void CloseMonitor();
  void Quit();
  std::shared_ptr<OptionModel> AddOption(const std::string& uri, StringValueDelegate contentDel,
                                         std::function<void()> clickHandler = {});
  void ShowDialog(const std::string& title, const std::string& content, const std::string& okLabel,
                  const std::optional<std::string>& cancelLabel, std::function<void(bool)> onResult);

  MavoDebugView& View() { return *_view; }

 private:
  void OnBeforeTabPageRender(const std::string& tabName);
  void OnOptionsClosed();
  void EmitCurrentVisibility();
  void Emit(bool optionsVisible, bool monitorVisible);

  std::unique_ptr<MavoDebugView> _view;
  std::optional<bool> _lastOptionsVisible, _lastMonitorVisible;
  VisibilityEvent _visibilityChanged;
  sdk::framework::MulticastAction<>::Handle _closedHandle = 0;
  sdk::framework::MulticastAction<const std::string&>::Handle _renderHandle = 0;
};

// Hands the console's data source the factory of this view, once, before the first scene.
class DebugViewAdapterBootstrap {
 public:
  static void Register();
};

}  // namespace mavo::varozu::debugger
