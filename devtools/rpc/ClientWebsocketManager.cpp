#include "devtools/rpc/ClientWebsocketManager.h"

#include "framework/core/log/Log.h"

namespace devtools {

ClientWebsocketManager& ClientWebsocketManager::Instance() {
  static ClientWebsocketManager instance;
  return instance;
}

void ClientWebsocketManager::Initialize() {
  _initialized = true;
  mavo::sdk::framework::Log::I("mavo_ws_client_ip_port: (none), no desktop tool to connect to", "ClientWebsocket");
}

}  // namespace devtools
