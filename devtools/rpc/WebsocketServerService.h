#pragma once
// The WebSocket server in the app that the desktop tool connects back to (one per process):
// one JSON-RPC peer per accepted connection, the server method registry installed on each, the
// sender to every connected tool, and its state on two streams (running, the client list).
//
// It listens on one address only, never on every address of the device: the interface that
// reaches the tool while the app's client connection stands (its local address), else
// loopback. It admits only the tool's address while connected to the tool, the tool it was
// started for after that, and only loopback when started without one; any other connection is
// closed at once and never listed. The port: a preferred port above 0 as it is, 0 for one the
// system picks, none (or negative) for the first free port of the range.
//
// Connections open and close on the library's thread, `Stop` on the caller's: the client list
// and the peer table are changed under one lock, never held while calling out.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devtools/rpc/RpcInterfaces.h"
#include "devtools/rpc/ServerMethodRegistry.h"
#include "devtools/rpc/ServerSendMethods.h"
#include "devtools/rpc/ValueStreams.h"

namespace devtools {

namespace websocket {
class Server;
}

class WebsocketServerService : public IServerMethodHandlerCallback, public IServerSendInterface {
 public:
  static constexpr bool StrictJsonRpc = true;

  static WebsocketServerService& Instance();
  ~WebsocketServerService() override;

  // False when already running or when no port could be had ("No available port found"); a
  // preferred port that cannot be bound throws std::system_error to the caller. `loopbackOnly`
  // listens on loopback and admits loopback whatever the client connection does.
  bool StartServer(std::optional<int32_t> preferredPort, int32_t startPort, int32_t portRange, const std::string& path,
                   bool loopbackOnly = false);
  bool startServer(std::optional<int32_t> preferredPort, int32_t startPort, int32_t portRange, const std::string& path) {
    return StartServer(preferredPort, startPort, portRange, path);
  }
  // Closes every connection (their pending requests end as canceled) and publishes an empty
  // client list and running false; nothing when not running.
  void Stop();
  void stopServer() { Stop(); }

  bool IsRunning() const override;
  bool isRunning() const { return IsRunning(); }
  std::vector<ClientInfo> ConnectedClients() const override;
  int32_t ConnectedClientsCount() const;
  int32_t connectedClientsCount() const { return ConnectedClientsCount(); }
  std::string localIP() const;
  std::string port() const;  // "" while stopped

  BehaviorStream<bool>& isRunningStream() { return _isRunningStream; }
  BehaviorStream<std::vector<ClientInfo>>& connectedClientsStream() { return _connectedClientsStream; }
  EventStream<std::string>& LogStream() { return _logStream; }
  PredefinedServerMethodsRegistry RegisterMethods();
  PredefinedServerMethodsRegistry registerMethods() { return RegisterMethods(); }
  ServerSendMethods& SendMethods();
  ServerSendMethods& sendMethods() { return SendMethods(); }

  EventHandlers<const std::string&> OnLogEvent;
  EventHandlers<bool> OnRunningChanged;
  EventHandlers<const ClientInfo&> OnClientConnected;
  EventHandlers<const ClientInfo&> OnClientDisconnected;

  void Log(const std::string& message) override;
  void OnLog(const std::string& message) override { Log(message); }

  // What a connection does on its thread (RpcBehavior). A connection that comes while the server
  // stops is not listed: false, and the connection is closed.
  bool Admits(const std::string& remoteAddress) const;
  bool HandleClientOpen(const std::string& clientId, std::shared_ptr<JsonRpcPeer> peer);
  void HandleClientClose(const std::string& clientId);

  // Back to the state at process start, stopping the server (tests).
  static void Reset();

 private:
  WebsocketServerService();
  ServerMethodRegistry& Registry();
  void PublishClients();
  void PublishRunning(bool running);

  std::mutex _startLock;  // one start or stop at a time
  mutable std::mutex _lock;
  std::unique_ptr<websocket::Server> _server;
  std::vector<ClientInfo> _clients;
  std::map<std::string, std::shared_ptr<JsonRpcPeer>> _peers;
  std::string _localIp;
  int32_t _port = 0;
  std::string _admittedTool;  // the tool's address when started while connected to it
  bool _accepting = false;    // from the start of StartServer until Stop
  bool _loopbackOnly = false;
  std::unique_ptr<ServerMethodRegistry> _methodRegistry;
  std::unique_ptr<ServerSendMethods> _sendMethods;
  BehaviorStream<bool> _isRunningStream{false};
  BehaviorStream<std::vector<ClientInfo>> _connectedClientsStream{std::vector<ClientInfo>{}};
  EventStream<std::string> _logStream;
};

}  // namespace devtools
