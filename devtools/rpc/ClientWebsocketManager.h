#pragma once
// The start of the desktop tool's bridge (one per process). `Initialize`, run by the framework's
// start-up, reads the launch extras "mavo_ws_client_ip_port" (the tool's host and port joined
// by ":") and "mavo_debug"; with an address it connects to the tool as a WebSocket client, and
// once connected starts the app's own server (ServerWebsocketManager). A lost connection stops
// that server; there is no reconnection. "mavo_debug" sets the framework's debug mode, and
// "mavo_ws_panel" true shows the server's panel (WebSocketConfigViewInstaller).
//
// Only in debug runs: a release run reads no launch extras and connects nowhere.
#include <string>

#include "devtools/rpc/ValueStreams.h"
#include "engine/core/Task.h"

namespace devtools {

class ClientWebsocketManager {
 public:
  static constexpr const char* TAG = "ClientWebsocketManager";
  static constexpr const char* PanelExtra = "mavo_ws_panel";

  static ClientWebsocketManager& Instance();
  // Main thread. Never fails.
  void Initialize();
  void ConnectToPc(const std::string& host, const std::string& port);
  bool IsInitialized() const { return _initialized; }

  static void Reset();

 private:
  static void ConnectEnded(engine::Task<bool> attempt);

  bool _initialized = false;
  StreamSubscription _status;
  int _logForward = 0;
  int _changeForward = 0;
};

}  // namespace devtools
