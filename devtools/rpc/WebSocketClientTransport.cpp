/*
 * Keeps one library socket at a time and passes its events on as the transport's own. Connect and
 * Cleanup advance a counter under the lock, and each socket callback compares the number it was
 * given with the current one before it raises anything. Sending, closing and raising events happen
 * after the lock is released, so a handler may call back into the transport.
 */
#include "devtools/rpc/WebSocketClientTransport.h"

namespace devtools {

bool WebSocketClientTransport::IsCurrent(uint64_t generation) const {
  std::lock_guard lock(_lock);
  return generation == _generation;
}

void WebSocketClientTransport::Connect(const std::string& url, const websocket::Headers& headers) {
  // Cleanup advances the counter too: on a fresh transport it goes to 1 here and to 2 below, and
  // this socket's callbacks carry 2.
  Cleanup();
  uint64_t generation = 0;
  {
    std::lock_guard lock(_lock);
    generation = ++_generation;
  }
  // Needs an owning shared_ptr: without one the weak pointer is empty and every event is dropped.
  // Being weak, it does not let the socket's callbacks keep the transport alive.
  std::weak_ptr<WebSocketClientTransport> weak = weak_from_this();
  const auto current = [weak, generation]() -> std::shared_ptr<WebSocketClientTransport> {
    auto self = weak.lock();
    return self && self->IsCurrent(generation) ? self : nullptr;
  };
  websocket::ClientSocketEvents events;
  events.onOpen = [current] {
    if (auto self = current()) self->OnOpen.Raise();
  };
  events.onText = [current](const std::string& text) {
    if (auto self = current()) self->OnTextMessage.Raise(text);
  };
  events.onBinary = [current](const websocket::Bytes& bytes) {
    if (auto self = current()) self->OnBinaryMessage.Raise(bytes);
  };
  events.onError = [current](const std::string& message) {
    if (auto self = current()) self->OnError.Raise(message);
  };
  events.onClose = [current](uint16_t code, const std::string& reason) {
    // Checked once for both events, so OnClosed still follows when an OnClose handler calls
    // Cleanup.
    if (auto self = current()) {
      self->OnClose.Raise(code, reason);
      self->OnClosed.Raise();
    }
  };
  std::shared_ptr<websocket::ClientSocket> socket = websocket::Connect(url, headers, std::move(events));
  {
    std::lock_guard lock(_lock);
    if (generation == _generation) {
      _socket = socket;
      socket = nullptr;
    }
  }
  if (socket) socket->Close();  // cleaned up meanwhile
}

void WebSocketClientTransport::SendText(const std::string& message) {
  std::shared_ptr<websocket::ClientSocket> socket;
  {
    std::lock_guard lock(_lock);
    socket = _socket;
  }
  if (socket && socket->IsAlive()) socket->SendText(message);
}

void WebSocketClientTransport::Cleanup() {
  std::shared_ptr<websocket::ClientSocket> socket;
  {
    std::lock_guard lock(_lock);
    // The move leaves _socket null, so a second Cleanup closes nothing and only advances the
    // counter.
    socket = std::move(_socket);
    ++_generation;
  }
  if (socket) socket->Close();
}

bool WebSocketClientTransport::IsAlive() const {
  std::lock_guard lock(_lock);
  return _socket && _socket->IsAlive();
}

std::string WebSocketClientTransport::LocalAddress() const {
  std::lock_guard lock(_lock);
  return _socket ? _socket->LocalAddress() : std::string();
}

std::string WebSocketClientTransport::RemoteAddress() const {
  std::lock_guard lock(_lock);
  return _socket ? _socket->RemoteAddress() : std::string();
}

}  // namespace devtools
