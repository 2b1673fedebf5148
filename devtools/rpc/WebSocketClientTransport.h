#pragma once
// The app's client connection to the desktop tool as a JSON-RPC text transport. Connecting
// again drops the earlier socket; events of a socket that is no longer this transport's (after
// `Cleanup` or a new `Connect`) are not raised.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/WebSocketLibrary.h"

namespace devtools {

class WebSocketClientTransport : public JsonRpcTransportEvents, public std::enable_shared_from_this<WebSocketClientTransport> {
 public:
  // Starts connecting without waiting; std::invalid_argument for an address that is no ws:// URL.
  void Connect(const std::string& url, const websocket::Headers& headers);
  // Sent while the socket exists and is alive; dropped otherwise.
  void SendText(const std::string& message) override;
  // Forgets the socket (and closes it, so an abandoned attempt cannot open later).
  void Cleanup();
  bool IsAlive() const;
  std::string LocalAddress() const;
  std::string RemoteAddress() const;

  EventHandlers<> OnOpen;
  EventHandlers<uint16_t, const std::string&> OnClose;  // then OnClosed
  EventHandlers<const websocket::Bytes&> OnBinaryMessage;
  EventHandlers<const std::string&> OnError;

 private:
  bool IsCurrent(uint64_t generation) const;

  mutable std::mutex _lock;
  std::shared_ptr<websocket::ClientSocket> _socket;
  // Counts connects and clean-ups; a socket's events carry the count of its connect, so they may
  // arrive before the socket is stored and are dropped once it is no longer this transport's.
  uint64_t _generation = 0;
};

}  // namespace devtools
