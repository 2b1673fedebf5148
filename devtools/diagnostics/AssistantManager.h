#pragma once
// The framework's diagnostics panel: a floating button, while debug mode is on, opens a toolbox
// of pages (ads, app property, account, remote config, logs, analytics and any a module adds)
// shown in a window. The manager owns the page registry, the data providers and the gate.
#include <memory>

#include "devtools/diagnostics/AssistantGate.h"
#include "devtools/diagnostics/AssistantProviderResolver.h"
#include "devtools/diagnostics/AssistantRegistry.h"
#include "uikit/UIToolkit/ResourceLoader.h"

namespace devtools {

class AssistantManager {
 public:
  static AssistantManager& Instance();
  AssistantManager();
  ~AssistantManager();

  // Once: the missing default providers, the UI host over the loader (the packaged resources
  // without one) and the gate, initialised.
  void Initialize(std::shared_ptr<mavo::ui::toolkit::IResourceLoader> resourceLoader = nullptr);
  bool IsInitialized() const { return _initialized; }
  // Back to "not initialised": the gate and every provider disposed (a later Initialize builds anew).
  void Dispose();

  AssistantGate* Gate() const { return _gate.get(); }
  AssistantRegistry& Registry() { return *_registry; }
  AssistantProviderResolver& Providers() { return *_providers; }
  const std::shared_ptr<AssistantProviderResolver>& ProvidersPtr() const { return _providers; }

 private:
  std::unique_ptr<AssistantGate> _gate;
  bool _initialized = false;
  std::shared_ptr<AssistantRegistry> _registry;
  std::shared_ptr<AssistantProviderResolver> _providers;
};

// Hands the two developer-tool starts to the framework's start-up and the analytics recorder's
// lines to the desktop service, and plugs the debug console's view into its data source (the app
// does this at start, before the first scene).
void RegisterFrameworkStarts();

}  // namespace devtools
