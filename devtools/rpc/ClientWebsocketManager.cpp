#include "devtools/rpc/ClientWebsocketManager.h"

#include <optional>
#include <string>

#include "framework/core/log/Log.h"
#include "framework/core/settings/LaunchArgsService.h"
#include "framework/core/settings/MavoSettings.h"

namespace devtools {

using mavo::sdk::framework::LaunchArgsService;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::MavoSettings;

ClientWebsocketManager& ClientWebsocketManager::Instance() {
  static ClientWebsocketManager instance;
  return instance;
}

void ClientWebsocketManager::Initialize() {
  _initialized = true;
  const std::optional<std::string> address = LaunchArgsService::GetString("mavo_ws_client_ip_port");
  const std::optional<bool> debug = LaunchArgsService::GetBool("mavo_debug");
  Log::I("mavo_ws_client_ip_port: " + address.value_or("(none)") +
             ", mavo_debug: " + (debug ? (*debug ? "true" : "false") : "(none)"),
         "ClientWebsocket");
  if (debug) MavoSettings::Instance().DebugMode.Set(*debug);
  if (address && !address->empty()) {
    Log::I("No desktop tool connection in this build; " + *address + " is not contacted", "ClientWebsocket");
  }
}

}  // namespace devtools
