/*
 * Builds the diagnostics panel's manager and hooks the developer tools into the app's start-up.
 * The constructor fills the page registry; Initialize then adds the default providers that are
 * missing and hands the registry, the providers and a UI host to the gate, which it starts.
 * RegisterFrameworkStarts supplies the callbacks that lead here: the assistant start adds the ads
 * provider before calling Initialize, so the gate starts with that data source in place.
 */
#include "devtools/diagnostics/AssistantManager.h"

#include "devtools/console/MavoDebugger.h"
#include "devtools/diagnostics/AssistantAccountPage.h"
#include "devtools/diagnostics/AssistantAdsPage.h"
#include "devtools/diagnostics/AssistantAdsUnits.h"
#include "devtools/diagnostics/AssistantAnalyticsPage.h"
#include "devtools/diagnostics/AssistantAppPropertyPage.h"
#include "devtools/diagnostics/AssistantGameServicePage.h"
#include "devtools/diagnostics/AssistantLogsPage.h"
#include "devtools/diagnostics/AssistantRemoteConfigPage.h"
#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "devtools/rpc/ClientWebsocketManager.h"
#include "devtools/rpc/ServerWebsocketManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/DeveloperTools.h"
#include "framework/gameservices/AssistantGameServiceInstaller.h"
#include "game/foundation/DebugToolsGate.h"
#include "devtools/panel/DebugPanelView.h"
#include "devtools/panel/LevelToolOptions.h"
#include "devtools/panel/SROptions.h"
#include "framework/core/LegacySDKProxy.h"
#include "devtools/watermark/MavoBundleChecker.h"
#include "devtools/review/ReviewTool.h"

namespace devtools {

// Built on the first call, so the page descriptors are created then and not at program load; the
// static's destructor runs Dispose at exit.
AssistantManager& AssistantManager::Instance() {
  static AssistantManager instance;
  return instance;
}

AssistantManager::AssistantManager()
    : _registry(std::make_shared<AssistantRegistry>()), _providers(std::make_shared<AssistantProviderResolver>()) {
  // The game-services page is not in this list: it joins through the installer callback in
  // RegisterFrameworkStarts.
  _registry->RegisterEntries({AssistantAdsEntry::CreateDescriptor(), AssistantAppPropertyEntry::CreateDescriptor(),
                              AssistantAccountEntry::CreateDescriptor(), AssistantRemoteConfigEntry::CreateDescriptor(),
                              AssistantLogsEntry::CreateDescriptor(), AssistantAnalyticsEntry::CreateDescriptor()});
}

AssistantManager::~AssistantManager() { Dispose(); }

namespace {
template <class T>
void RegisterIfMissing(AssistantProviderResolver& providers) {
  // The lookup is by the exact type T, so a provider registered before Initialize stays in place.
  // The default is constructed only for an empty slot, which matters for the logs provider: its
  // constructor already starts tracking.
  if (!providers.TryResolve<T>()) providers.Register<T>(std::make_shared<T>());
}
}  // namespace

void AssistantManager::Initialize(std::shared_ptr<mavo::ui::toolkit::IResourceLoader> resourceLoader) {
  // A repeat call returns here and its loader argument is ignored; only after Dispose does a new
  // loader take effect.
  if (_initialized) return;
  _initialized = true;
  RegisterIfMissing<AssistantAppPropertyProvider>(*_providers);
  RegisterIfMissing<AssistantRemoteConfigProvider>(*_providers);
  RegisterIfMissing<AssistantAccountProvider>(*_providers);
  RegisterIfMissing<AssistantLogsProvider>(*_providers);
  RegisterIfMissing<AssistantAnalyticsProvider>(*_providers);
  if (!resourceLoader) resourceLoader = std::make_shared<mavo::ui::toolkit::ResourcesResourceLoader>();
  auto host = std::make_unique<AssistantUidocumentHost>(std::move(resourceLoader));
  // The gate shares the registry and the resolver with the manager, so both sides work on the same
  // pages and providers.
  _gate = std::make_unique<AssistantGate>(_registry, _providers, std::move(host));
  _gate->Initialize();
  mavo::sdk::framework::Log::D("diagnostics panel ready", "Assistant");
}

void AssistantManager::Dispose() {
  // The gate goes before the providers it was given. Without a gate this step is skipped, so
  // Dispose may run twice, as it does when the destructor follows an explicit call.
  if (_gate) _gate->Dispose();
  _gate.reset();
  // The registry keeps its pages, but the ads provider is not among Initialize's defaults and has
  // to be registered again.
  _providers->Dispose();
  _initialized = false;
}

void RegisterFrameworkStarts() {
  using mavo::sdk::framework::DeveloperTools;
  DeveloperTools::RegisterWebsocketStart([] { ClientWebsocketManager::Instance().Initialize(); });
  DeveloperTools::RegisterAssistantStart([] {
    // The app's ads page reads the ads service's units.
    AssistantManager& assistant = AssistantManager::Instance();
    if (!assistant.Providers().TryResolve<AssistantAdsProvider>())
      assistant.Providers().Register<AssistantAdsProvider>(std::make_shared<AssistantAdsProvider>(AssistantAdsUnitStreams()));
    assistant.Initialize();
  });
  RegisterAnalyticsLogStream();
  review::RegisterReviewTool();
  // The game-services package asks for its page once its services are up.
  mavo::sdk::framework::gameservices::AssistantGameServiceInstaller::Install([] { AssistantGameServiceInstaller::Register(); });
  // Until the in-game debug panel is built, showing it opens the debug console's ad monitor, the
  // panel's "DebugView" action.
  // The watermark check runs in every build; the options page exists only in developer builds.
  if (!game::DebugToolsGate::CheckAndroidProp) game::DebugToolsGate::CheckAndroidProp = [] { mavo::MavoBundleChecker::CheckAndroidProp(); };
  // A hook that is already set wins, here and for the other gate hooks. The debug flag is read
  // when the hook runs, not now; with debug on and cheats closed, the options are registered but
  // no handle shows.
  if (!game::DebugToolsGate::InitDebugPanel)
    game::DebugToolsGate::InitDebugPanel = [] {
      if (!mavo::sdk::framework::LegacySDKProxy::IsDebug()) return;
      devtools::panel::SROptions::OnStartup();
      devtools::panel::RegisterLevelToolOptions();
      if (game::DebugToolsGate::IsOpenCheat()) devtools::panel::DebugPanelView::ShowHandle();
    };
  if (!game::DebugToolsGate::DestroyDebugPanel)
    game::DebugToolsGate::DestroyDebugPanel = [] {
      devtools::panel::DebugPanel::Instance().Destroy();
      devtools::panel::DebugPanelView::HideHandle();
    };
  if (!game::DebugToolsGate::ShowDebugPanel)
    game::DebugToolsGate::ShowDebugPanel = [] { mavo::varozu::debugger::MavoDebugger::ShowAdsMonitor(); };
}

}  // namespace devtools
