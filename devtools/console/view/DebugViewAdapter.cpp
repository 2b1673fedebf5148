/*
 * Connects the console's data source to the view and reports which of the options page and the
 * monitor is visible. It listens to the controller's class-wide events, passes them to the view,
 * and sends state changes through Emit, which drops repeats. Calls that change the monitor raise
 * no such event, so those methods read the state back from the root and report it themselves. One
 * shared adapter is kept in a static slot until Reset.
 */
#include "devtools/console/view/DebugViewAdapter.h"

#include "devtools/console/MavoDebugger.h"
#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "engine/core/ResetRegistry.h"

namespace mavo::varozu::debugger {
namespace {

std::shared_ptr<DebugViewAdapter>& Slot() {
  static std::shared_ptr<DebugViewAdapter> adapter;
  return adapter;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { DebugViewAdapter::Reset(); });

}  // namespace

std::shared_ptr<DebugViewAdapter> DebugViewAdapter::GetOrCreate(IDebuggerProxy& proxy) {
  // The proxy counts only when the adapter is created; later calls return the existing one
  // whatever proxy they pass.
  if (!Slot()) Slot() = std::make_shared<DebugViewAdapter>(proxy);
  return Slot();
}

// Gives up the slot's share only: the adapter is destroyed here if nobody else holds it.
void DebugViewAdapter::Reset() { Slot().reset(); }

DebugViewAdapter::DebugViewAdapter(IDebuggerProxy& proxy) : _view(std::make_unique<MavoDebugView>(&proxy, false)) {
  _renderHandle = DebugOptionsController::BeforeTabPageRender().Add(
      [this](const std::string& tab) { OnBeforeTabPageRender(tab); });
  _closedHandle = DebugOptionsController::OnClosed().Add([this] { OnOptionsClosed(); });
  // Nobody can have subscribed yet, so this only records the starting state that later changes are
  // compared with.
  EmitCurrentVisibility();
}

DebugViewAdapter::~DebugViewAdapter() { Dispose(); }

IDebuggerViewAdapter::VisibilityEvent::Handle DebugViewAdapter::AddVisibilityChanged(VisibilityEvent::Handler handler) {
  return _visibilityChanged.Add(std::move(handler));
}

void DebugViewAdapter::RemoveVisibilityChanged(VisibilityEvent::Handle handle) { _visibilityChanged.Remove(handle); }

void DebugViewAdapter::ShowMonitor() {
  _view->ShowMonitor();
  EmitCurrentVisibility();
}

void DebugViewAdapter::CloseMonitor() {
  // HideMonitor(false) raises no event that the adapter hears, so the new state is reported by
  // hand.
  _view->Controller().HideMonitor(false);
  EmitCurrentVisibility();
}

void DebugViewAdapter::Quit() {
  // CloseAll raises OnClosed after hiding the page but before hiding the monitor; the call below
  // reports the final state.
  _view->Controller().CloseAll();
  EmitCurrentVisibility();
}

std::shared_ptr<OptionModel> DebugViewAdapter::AddOption(const std::string& uri, StringValueDelegate contentDel,
                                                         std::function<void()> clickHandler) {
  return _view->AddOption(uri, std::move(contentDel), std::move(clickHandler));
}

void DebugViewAdapter::ShowDialog(const std::string& title, const std::string& content, const std::string& okLabel,
                                  const std::optional<std::string>& cancelLabel, std::function<void(bool)> onResult) {
  if (DebuggerViewRoot* root = _view->Controller().ViewRoot())
    root->ShowDialog(title, content, okLabel, cancelLabel, std::move(onResult));
}

void DebugViewAdapter::OnBeforeTabPageRender(const std::string& tabName) {
  _view->BeforeTabOpen(tabName);
  // The page is not drawn yet, so the root would still give the old state. The pair is stated
  // directly: drawing shows the options page and hides the monitor.
  Emit(true, false);
}

void DebugViewAdapter::OnOptionsClosed() {
  _view->OnOptionsClosed();
  EmitCurrentVisibility();
}

void DebugViewAdapter::EmitCurrentVisibility() {
  DebuggerViewRoot* root = _view->Controller().ViewRoot();
  // Without a root nothing can be on screen, so both surfaces count as hidden.
  if (!root) {
    Emit(false, false);
    return;
  }
  const bool options = root->Options() && root->Options()->ActiveSelf();
  const bool monitor = root->AdStatusMonitor() && root->AdStatusMonitor()->Active();
  Emit(options, monitor);
}

void DebugViewAdapter::Emit(bool optionsVisible, bool monitorVisible) {
  // Both stored values start empty, so the first call always goes through. After that (false,
  // true) twice in a row reaches subscribers once.
  if (_lastOptionsVisible == optionsVisible && _lastMonitorVisible == monitorVisible) return;
  // Stored before Invoke, so a handler that causes another Emit is compared with the new state.
  _lastOptionsVisible = optionsVisible;
  _lastMonitorVisible = monitorVisible;
  _visibilityChanged.Invoke(optionsVisible, monitorVisible);
}

// The destructor calls this too, so it can run twice; zeroing the handles keeps the second pass
// from using the old ones.
void DebugViewAdapter::Dispose() {
  DebugOptionsController::BeforeTabPageRender().Remove(_renderHandle);
  DebugOptionsController::OnClosed().Remove(_closedHandle);
  _renderHandle = _closedHandle = 0;
  // The data source disposes its adapter as it goes: the monitor leaves its hooks while they exist.
  _view->Controller().Monitor().Detach();
}

void DebugViewAdapterBootstrap::Register() {
  // Only the factory is handed over here; the adapter, and with it the view, is made when the
  // factory is called.
  MavoDebugger::SetViewAdapterFactory(
      [](IDebuggerProxy& proxy) -> std::shared_ptr<IDebuggerViewAdapter> { return DebugViewAdapter::GetOrCreate(proxy); });
}

}  // namespace mavo::varozu::debugger
