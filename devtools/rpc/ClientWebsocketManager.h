#pragma once
// The app's WebSocket client bridge to a desktop tool. Its start reads the launch extras
// "mavo_ws_client_ip_port" and "mavo_debug", logs them and applies the debug flag to the
// framework's settings; the connection itself comes with the rest of the developer tools.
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
