#pragma once
// One connection of the app's server as a JSON-RPC text transport, made from the connection's
// own send and close actions. Texts are sent only while the connection is marked connected.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/WebSocketLibrary.h"

namespace devtools {

class ServerConnectionAdapter : public JsonRpcTransportEvents {
 public:
  ServerConnectionAdapter(std::function<void(const std::string&)> sendText,
                          std::function<void(const websocket::Bytes&)> sendBytes,
                          std::function<void(uint16_t, const std::string&)> close)
      : _sendText(std::move(sendText)), _sendBytes(std::move(sendBytes)), _close(std::move(close)) {}

  void SendText(const std::string& message) override {
    if (_isConnected.load() && _sendText) _sendText(message);
  }
  void SendBytes(const websocket::Bytes& bytes) {
    if (_isConnected.load() && _sendBytes) _sendBytes(bytes);
  }
  void Close(uint16_t code, const std::string& reason) {
    if (_close) _close(code, reason);
  }
  bool IsConnected() const { return _isConnected.load(); }
  void SetConnected(bool connected) { _isConnected.store(connected); }

  EventHandlers<> OnOpen;
  EventHandlers<uint16_t, const std::string&> OnClose;  // then OnClosed
  EventHandlers<const websocket::Bytes&> OnBinaryMessage;
  EventHandlers<const std::string&> OnError;

 private:
  std::function<void(const std::string&)> _sendText;
  std::function<void(const websocket::Bytes&)> _sendBytes;
  std::function<void(uint16_t, const std::string&)> _close;
  std::atomic<bool> _isConnected{false};
};

}  // namespace devtools
