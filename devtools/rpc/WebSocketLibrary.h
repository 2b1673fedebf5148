#pragma once
// The WebSocket client and server under the bridge's services. The library (Boost.Beast over
// Asio) stays in one source file behind this header: it is slow to compile and nothing else
// needs its types.
//
// One I/O thread of the library's own runs every socket. Every event arrives on it, the events
// of one connection in order; handlers must not block it (the services only do bookkeeping and
// hand work to the bridge's workers or the main thread). Sends are queued and written in order.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devtools::websocket {

using Headers = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<uint8_t>;

struct ClientSocketEvents {
  std::function<void()> onOpen;
  std::function<void(const std::string& text)> onText;
  std::function<void(const Bytes& bytes)> onBinary;
  // A failure: before the opening (no onClose follows) or of an open connection (onClose follows).
  std::function<void(const std::string& message)> onError;
  // The end of an open connection, once.
  std::function<void(uint16_t code, const std::string& reason)> onClose;
};

class ClientSocket {
 public:
  virtual ~ClientSocket() = default;
  // Queued while open; dropped otherwise.
  virtual void SendText(std::string text) = 0;
  virtual bool IsAlive() const = 0;
  // Ends the connection or abandons the attempt; no event follows.
  virtual void Close() = 0;
  // The two ends' addresses once open ("" before): this end is the interface that reaches the peer.
  virtual std::string LocalAddress() const = 0;
  virtual std::string RemoteAddress() const = 0;
};

// Starts connecting to "ws://host[:port][/path]" without waiting; std::invalid_argument for
// any other address. The extra headers go with the opening handshake.
std::shared_ptr<ClientSocket> Connect(const std::string& url, const Headers& headers, ClientSocketEvents events);

// One accepted connection, as its handler sees it.
class ServerConnection {
 public:
  virtual ~ServerConnection() = default;
  virtual void SendText(std::string text) = 0;
  virtual void SendBytes(Bytes bytes) = 0;
  virtual void Close(uint16_t code, std::string reason) = 0;
  virtual std::string RemoteAddress() const = 0;
  virtual uint16_t RemotePort() const = 0;
  virtual std::string Id() const = 0;  // unique in the process
};

class ServerConnectionHandler {
 public:
  virtual ~ServerConnectionHandler() = default;
  virtual void OnOpen(const std::shared_ptr<ServerConnection>& connection) = 0;
  virtual void OnText(const std::string& text) = 0;
  virtual void OnBinary(const Bytes& bytes) = 0;
  virtual void OnError(const std::string& message) = 0;
  // Once, after OnOpen, unless the server stopped first.
  virtual void OnClose(uint16_t code, const std::string& reason) = 0;
};

class Server {
 public:
  virtual ~Server() = default;
  virtual int Port() const = 0;
  virtual bool IsListening() const = 0;
  // Stops accepting (the port is free when it returns) and closes every connection. Once it
  // returns no handler of this server is called again: a connection's closing handshake ends
  // later, on the library's thread, when what the handlers point at may be gone.
  virtual void Stop() = 0;
};

// Listens on `address`:`port` (0: a port the system picks) and serves WebSocket connections
// that ask for `path`, one new handler each; other requests are answered 404. Throws
// std::system_error when the address cannot be bound (a port in use) or is no address.
std::unique_ptr<Server> Listen(const std::string& address, int port, const std::string& path,
                               std::function<std::shared_ptr<ServerConnectionHandler>()> makeHandler);

// Waits up to `limit` until every queued frame of every socket is written (at the app's end).
void FlushWrites(std::chrono::milliseconds limit);

// Starts the library's thread now. What holds sockets for the whole process calls it before it
// is made, so the thread ends after it at the process's end, and stops before the bridge's
// workers do.
void Start();

}  // namespace devtools::websocket
