/*
 * Turns the events of one server connection into adapter events and service calls. OnOpen decides
 * whether the connection is admitted, then builds the adapter and the peer; the later callbacks
 * only pass their event on through that adapter. A null adapter or peer marks a connection that
 * was turned away, so those callbacks need no other flag.
 */
#include "devtools/rpc/RpcBehavior.h"

#include <exception>

#include "devtools/rpc/WebsocketServerService.h"
#include "framework/core/log/Log.h"

namespace devtools {

void RpcBehavior::OnOpen(const std::shared_ptr<websocket::ServerConnection>& connection) {
  _service->Log("WebSocket RpcBehavior OnOpen");
  const std::string remote = connection->RemoteAddress();
  // The port keeps two connections from one host apart: port 5000 gives the remote address
  // followed by ":5000".
  _clientId = remote.empty() ? connection->Id() : remote + ":" + std::to_string(connection->RemotePort());
  if (!_service->Admits(remote)) {
    _service->Log("WebSocket RpcBehavior refused a connection from " + (remote.empty() ? _clientId : remote));
    // Returning before the adapter and peer exist makes every later event of this connection a
    // no-op, its close included.
    connection->Close(1008, "address not admitted");
    return;
  }
  // Weak: the connection owns this handler.
  std::weak_ptr<websocket::ServerConnection> weak = connection;
  _adapter = std::make_shared<ServerConnectionAdapter>(
      [weak](const std::string& text) {
        if (auto c = weak.lock()) c->SendText(text);
      },
      [weak](const websocket::Bytes& bytes) {
        if (auto c = weak.lock()) c->SendBytes(bytes);
      },
      [weak](uint16_t code, const std::string& reason) {
        if (auto c = weak.lock()) c->Close(code, reason);
      });
  _peer = JsonRpcPeer::Create(_adapter, _service->StrictJsonRpc);
  // Connected before the client is listed: a thread that finds it in the list may send at once,
  // and the adapter drops what it is given while unconnected.
  _adapter->SetConnected(true);
  try {
    if (!_service->HandleClientOpen(_clientId, _peer)) {
      // Unmarked first, so the adapter drops whatever the peer still sends. Clearing the peer
      // below keeps OnClose from reporting a client the service did not take.
      _adapter->SetConnected(false);
      connection->Close(1001, "server stopped");
      _peer = nullptr;
      _adapter = nullptr;
      return;
    }
    _service->Log("WebSocket RpcBehavior HandleClientOpen ok");
  } catch (const std::exception& e) {
    mavo::sdk::framework::Log::E(std::string("WebSocket RpcBehavior HandleClientOpen failed: ") + e.what(),
                                 "WebsocketServerService");
  }
  _service->Log("WebSocket RpcBehavior Listen");
  (void)_peer->Listen();
  _adapter->OnOpen.Raise();
}

void RpcBehavior::OnText(const std::string& text) {
  if (_adapter) _adapter->OnTextMessage.Raise(text);
}

void RpcBehavior::OnBinary(const websocket::Bytes& bytes) {
  if (_adapter) _adapter->OnBinaryMessage.Raise(bytes);
}

void RpcBehavior::OnError(const std::string& message) {
  if (_adapter) _adapter->OnError.Raise(message);
}

void RpcBehavior::OnClose(uint16_t code, const std::string& reason) {
  if (_adapter) {
    // Before the handlers run, so a text they send in answer to the close is dropped.
    _adapter->SetConnected(false);
    _adapter->OnClose.Raise(code, reason);
    _adapter->OnClosed.Raise();  // closes the peer
  }
  if (_peer) _service->HandleClientClose(_clientId);
}

}  // namespace devtools
