#pragma once
// Decides whether the diagnostics panel shows: only while the framework's debug mode is on and
// at least one entry is visible. It rebuilds the toolbox's entries on every change of debug mode,
// of the app's lifecycle and before the toolbox opens, and shows or hides the panel's UI host.
#include <memory>

#include "devtools/diagnostics/AssistantProviderResolver.h"
#include "devtools/diagnostics/AssistantRegistry.h"
#include "devtools/diagnostics/AssistantShellViewModels.h"
#include "framework/core/lifecycle/LifecycleManager.h"

namespace devtools {

class IAssistantUiHost : public mavo::ui::toolkit::IDisposable {
 public:
  virtual void Show(AssistantGateViewModel& gate, AssistantToolboxViewModel& toolbox,
                    AssistantWindowShellViewModel& window) = 0;
  virtual void Hide() = 0;
};

class AssistantGate final : public mavo::sdk::framework::utils::lifecycle::ILifecycleObserver,
                            public mavo::ui::toolkit::IDisposable {
 public:
  AssistantGate(std::shared_ptr<AssistantRegistry> registry, std::shared_ptr<AssistantProviderResolver> providers,
                std::unique_ptr<IAssistantUiHost> uiHost);
  ~AssistantGate() override;

  // Once: observes the lifecycle and the debug-mode setting, then applies the current state.
  void Initialize();
  void OnLifecycleChanged(const LifecycleSnapshot& snapshot) override;
  // Applies the current state again (before the toolbox opens, after a module added an entry).
  void Refresh();
  // How many entries are visible for the context; the toolbox gets them.
  int RefreshVisibleEntries(const AssistantGateContext& context);
  void Dispose() override;

  AssistantRegistry& Registry() { return *_registry; }
  AssistantProviderResolver& Providers() { return *_providers; }
  AssistantGateViewModel& GateViewModel() { return *_gateViewModel; }
  AssistantToolboxViewModel& ToolboxViewModel() { return *_toolboxViewModel; }
  AssistantWindowShellViewModel& WindowShellViewModel() { return *_windowViewModel; }
  const mavo::ui::toolkit::State<AssistantGateContext>& GateContextState() const { return *_gateContextState; }
  bool IsUiShown() const { return _uiShown; }
  IAssistantUiHost* UiHost() const { return _uiHost.get(); }

 private:
  void UpdateGateContext(const LifecycleSnapshot& snapshot);
  LifecycleSnapshot CurrentSnapshot() const;

  mavo::ui::toolkit::BindingScope _bindings;
  std::unique_ptr<IAssistantUiHost> _uiHost;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantGateContext>> _gateContextState;
  bool _initialized = false;
  bool _uiShown = false;
  bool _observingLifecycle = false;
  bool _disposed = false;
  std::shared_ptr<AssistantRegistry> _registry;
  std::shared_ptr<AssistantProviderResolver> _providers;
  std::shared_ptr<AssistantToolboxViewModel> _toolboxViewModel;
  std::shared_ptr<AssistantGateViewModel> _gateViewModel;
  std::shared_ptr<AssistantWindowShellViewModel> _windowViewModel;
};

}  // namespace devtools
