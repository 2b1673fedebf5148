/*
 * Debug-mode changes, lifecycle callbacks and explicit refreshes end in UpdateGateContext, which
 * publishes the context, refills the toolbox and then shows or hides the host. The constructor
 * only wires the view models together; Initialize starts the observing. Dispose is final: later
 * updates return at once.
 */
#include "devtools/diagnostics/AssistantGate.h"

#include "devtools/diagnostics/AssistantInputGuard.h"
#include "framework/core/settings/MavoSettings.h"

namespace devtools {

using namespace mavo::ui::toolkit;
using mavo::sdk::framework::MavoSettings;
using mavo::sdk::framework::utils::lifecycle::LifecycleManager;

AssistantGate::AssistantGate(std::shared_ptr<AssistantRegistry> registry, std::shared_ptr<AssistantProviderResolver> providers,
                             std::unique_ptr<IAssistantUiHost> uiHost)
    : _uiHost(std::move(uiHost)), _registry(std::move(registry)), _providers(std::move(providers)) {
  // The checks read the members because the parameters have already been moved from.
  if (!_registry) throw ArgumentNullError("registry");
  if (!_providers) throw ArgumentNullError("providers");
  if (!_uiHost) throw ArgumentNullError("uiHost");
  _gateContextState = _bindings.Add(std::make_shared<State<AssistantGateContext>>(AssistantGateContext{}));
  _toolboxViewModel = std::make_shared<AssistantToolboxViewModel>();
  _gateViewModel = std::make_shared<AssistantGateViewModel>(_toolboxViewModel->VisibleStatePtr(), [this] { Refresh(); });
  // The lambda captures these shared pointers instead of the gate, so creating a page does not
  // depend on the gate's lifetime.
  auto providersForPages = _providers;
  auto contextState = _gateContextState;
  _windowViewModel = std::make_shared<AssistantWindowShellViewModel>(
      _toolboxViewModel->OpenedStatePtr(), [providersForPages, contextState](const AssistantDescriptorPtr& d) {
        return d->CreateViewModel(providersForPages, contextState);
      });
}

AssistantGate::~AssistantGate() { Dispose(); }

// Without a lifecycle manager the invalid snapshot stands in, so the debug-mode setting can still
// be applied.
LifecycleSnapshot AssistantGate::CurrentSnapshot() const {
  LifecycleManager* lifecycle = LifecycleManager::Existing();
  return lifecycle ? lifecycle->CurrentLifecycleSnapshot() : LifecycleSnapshot::Invalid();
}

void AssistantGate::Initialize() {
  if (_initialized || _disposed) return;
  _initialized = true;
  if (LifecycleManager* lifecycle = LifecycleManager::Existing()) {
    lifecycle->AddLifecycleObserver(this);
    _observingLifecycle = true;
  }
  // The value is read again from the setting: only the change matters here.
  auto subscription = MavoSettings::Instance()
                          .DebugMode.Observe()
                          .DistinctUntilChanged()
                          .ObserveOnMainThread()
                          .Subscribe([this](const bool&) { UpdateGateContext(CurrentSnapshot()); });
  _bindings.Add(std::make_shared<SubscriptionDisposable>(std::move(subscription)));
  // Applied directly, so the starting state does not depend on when the subscription first
  // delivers.
  UpdateGateContext(CurrentSnapshot());
}

void AssistantGate::OnLifecycleChanged(const LifecycleSnapshot& snapshot) { UpdateGateContext(snapshot); }

void AssistantGate::Refresh() { UpdateGateContext(CurrentSnapshot()); }

int AssistantGate::RefreshVisibleEntries(const AssistantGateContext& context) {
  AssistantDescriptorList visible;
  // Outside debug mode the registry is not asked, and the empty list clears the toolbox.
  if (context.IsDebugMode) visible = _registry->EnumerateVisibleEntries(context);
  // The size must be read before the list is moved into the toolbox.
  const int count = static_cast<int>(visible.size());
  _toolboxViewModel->SetEntries(std::move(visible));
  return count;
}

void AssistantGate::UpdateGateContext(const LifecycleSnapshot& snapshot) {
  if (_disposed) return;
  AssistantGateContext context{MavoSettings::Instance().DebugMode.Get(), snapshot};
  _gateContextState->SetIfChanged(context);
  const int visible = RefreshVisibleEntries(context);
  const bool show = context.IsDebugMode && visible > 0;
  _gateViewModel->SetFloatingVisible(show);
  if (show) {
    // Runs on every update that shows the panel, not just the first, so an event system that
    // became current later is covered too.
    AssistantEventSystemInputGuard::EnsureSafeInputModule();
    if (!_uiShown) {
      _uiHost->Show(*_gateViewModel, *_toolboxViewModel, *_windowViewModel);
      _uiShown = true;
    }
    return;
  }
  // With debug mode on but 0 visible entries, the host is hidden while the opened entry is kept;
  // only leaving debug mode clears it.
  if (!context.IsDebugMode) {
    _toolboxViewModel->HideToolbox();
    _toolboxViewModel->ClearOpenedEntry();
  }
  if (_uiShown) {
    _uiHost->Hide();
    _uiShown = false;
  }
}

void AssistantGate::Dispose() {
  if (_disposed) return;
  // Set before the teardown, so an update triggered by one of the steps below returns early, and
  // the destructor's second call does nothing.
  _disposed = true;
  if (_observingLifecycle) {
    if (LifecycleManager* lifecycle = LifecycleManager::Existing()) lifecycle->RemoveLifecycleObserver(this);
    _observingLifecycle = false;
  }
  _windowViewModel->Dispose();
  _toolboxViewModel->Dispose();
  _gateViewModel->Dispose();
  _bindings.Dispose();
  if (_uiHost) _uiHost->Dispose();
  _uiShown = false;
}

}  // namespace devtools
