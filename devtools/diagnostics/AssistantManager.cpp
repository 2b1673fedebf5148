#include "devtools/diagnostics/AssistantManager.h"

#include "devtools/rpc/ClientWebsocketManager.h"
#include "devtools/rpc/ServerWebsocketManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/DeveloperTools.h"

namespace devtools {

AssistantManager& AssistantManager::Instance() {
  static AssistantManager instance;
  return instance;
}

void AssistantManager::Initialize() {
  _initialized = true;
  mavo::sdk::framework::Log::D("diagnostics panel ready", "Assistant");
}

void RegisterFrameworkStarts() {
  using mavo::sdk::framework::DeveloperTools;
  DeveloperTools::RegisterWebsocketStart([] { ClientWebsocketManager::Instance().Initialize(); });
  DeveloperTools::RegisterAssistantStart([] { AssistantManager::Instance().Initialize(); });
  RegisterAnalyticsLogStream();
}

}  // namespace devtools
