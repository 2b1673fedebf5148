#pragma once
// The handler of one connection to the app's server: admission by the remote address, an
// adapter and a JSON-RPC peer on the connection, and the service told when it opens and closes.
// All of it runs on the library's thread, in the connection's order of events.
#include <memory>
#include <string>

#include "devtools/rpc/JsonRpcPeer.h"
#include "devtools/rpc/ServerConnectionAdapter.h"
#include "devtools/rpc/WebSocketLibrary.h"

namespace devtools {

class WebsocketServerService;

class RpcBehavior : public websocket::ServerConnectionHandler {
 public:
  explicit RpcBehavior(WebsocketServerService* service) : _service(service) {}

  void OnOpen(const std::shared_ptr<websocket::ServerConnection>& connection) override;
  void OnText(const std::string& text) override;
  void OnBinary(const websocket::Bytes& bytes) override;
  void OnError(const std::string& message) override;
  void OnClose(uint16_t code, const std::string& reason) override;

 private:
  WebsocketServerService* _service;
  std::shared_ptr<ServerConnectionAdapter> _adapter;
  std::shared_ptr<JsonRpcPeer> _peer;
  std::string _clientId;
};

}  // namespace devtools
