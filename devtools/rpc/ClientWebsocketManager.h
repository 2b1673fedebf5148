#pragma once
// The app's WebSocket client bridge to a desktop tool. Its launch extras ("mavo_ws_client_ip_port",
// "mavo_debug") and the connection come with the developer tools; until then its start reports
// that no desktop tool is asked for.
namespace devtools {

class ClientWebsocketManager {
 public:
  static ClientWebsocketManager& Instance();
  void Initialize();
  bool IsInitialized() const { return _initialized; }

 private:
  bool _initialized = false;
};

}  // namespace devtools
