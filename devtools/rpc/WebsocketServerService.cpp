/*
 * Runs the app's listening socket, keeps the list of connected peers and decides which remote
 * addresses may connect. StartServer picks the address and port and records the admission rule;
 * each connection is then judged by Admits, listed by HandleClientOpen and taken off by
 * HandleClientClose. Shared state is copied or moved out under _lock, and events, streams,
 * registry and socket calls follow once it is released. _startLock is the outer lock and makes
 * starts and stops take turns.
 */
#include "devtools/rpc/WebsocketServerService.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "devtools/rpc/RpcBehavior.h"
#include "devtools/rpc/WebSocketLibrary.h"
#include "devtools/rpc/WebsocketClientService.h"
#include "engine/core/ResetRegistry.h"

namespace devtools {
namespace {

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { WebsocketServerService::Reset(); });

constexpr const char* kLoopback = "127.0.0.1";

bool IsLoopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

}  // namespace

WebsocketServerService::WebsocketServerService() { websocket::Start(); }

WebsocketServerService::~WebsocketServerService() { Stop(); }

WebsocketServerService& WebsocketServerService::Instance() {
  static WebsocketServerService instance;
  return instance;
}

// Made on first use. It takes _lock itself and std::mutex is not recursive, so callers must not
// hold that lock. The reference is good until Reset destroys the registry.
ServerMethodRegistry& WebsocketServerService::Registry() {
  std::lock_guard lock(_lock);
  if (!_methodRegistry) _methodRegistry = std::make_unique<ServerMethodRegistry>(this);
  return *_methodRegistry;
}

PredefinedServerMethodsRegistry WebsocketServerService::RegisterMethods() { return Registry().CreatePredefinedRegistry(); }

ServerSendMethods& WebsocketServerService::SendMethods() {
  std::lock_guard lock(_lock);
  if (!_sendMethods) _sendMethods = std::make_unique<ServerSendMethods>(this);
  return *_sendMethods;
}

bool WebsocketServerService::IsRunning() const {
  std::lock_guard lock(_lock);
  // The socket is asked as well, so a server object that no longer listens counts as not running.
  return _server && _server->IsListening();
}

std::vector<ClientInfo> WebsocketServerService::ConnectedClients() const {
  std::lock_guard lock(_lock);
  return _clients;
}

int32_t WebsocketServerService::ConnectedClientsCount() const {
  std::lock_guard lock(_lock);
  return static_cast<int32_t>(_clients.size());
}

std::string WebsocketServerService::localIP() const {
  std::lock_guard lock(_lock);
  return _localIp;
}

std::string WebsocketServerService::port() const {
  std::lock_guard lock(_lock);
  return _port > 0 ? std::to_string(_port) : std::string();
}

void WebsocketServerService::Log(const std::string& message) {
  OnLogEvent.Raise(message);
  _logStream.Emit(message);
}

void WebsocketServerService::PublishClients() {
  // The copy is taken under the lock and emitted without it, so an observer can read this service
  // from its handler without deadlock.
  std::vector<ClientInfo> copy = ConnectedClients();
  _connectedClientsStream.Emit(std::move(copy));
}

void WebsocketServerService::PublishRunning(bool running) {
  _isRunningStream.Emit(running);
  OnRunningChanged.Raise(running);
}

bool WebsocketServerService::StartServer(std::optional<int32_t> preferredPort, int32_t startPort, int32_t portRange,
                                         const std::string& path, bool loopbackOnly) {
  // Held until the status has been published, so log and running handlers must not call
  // StartServer or Stop from the same thread.
  std::lock_guard start(_startLock);
  if (IsRunning()) return false;
  Registry();
  // Never every address: the interface that reaches the tool, else loopback.
  const WebsocketClientService& client = WebsocketClientService::Instance();
  const std::string tool = loopbackOnly ? std::string() : client.ToolAddress();
  const std::string local = tool.empty() ? std::string() : client.LocalAddress();
  // Loopback is the result when loopbackOnly is set, when no tool is connected, and when the tool
  // is known but the local address is empty.
  const std::string address = local.empty() ? kLoopback : local;
  {
    // Set before listening begins: a client may connect before _server is assigned below, and
    // HandleClientOpen refuses it while _accepting is false.
    std::lock_guard lock(_lock);
    _accepting = true;
    _admittedTool = tool;
    _loopbackOnly = loopbackOnly;
  }
  const auto makeHandler = [this] { return std::make_shared<RpcBehavior>(this); };
  // Turns a failed bind into null so the range loop goes on to the next port. Other exceptions
  // still reach the outer catch.
  const auto attempt = [&](int32_t port) -> std::unique_ptr<websocket::Server> {
    try {
      return websocket::Listen(address, port, path, makeHandler);
    } catch (const std::system_error&) {
      return nullptr;
    }
  };
  std::unique_ptr<websocket::Server> server;
  try {
    if (preferredPort && *preferredPort > 0) {
      server = websocket::Listen(address, *preferredPort, path, makeHandler);  // a failure reaches the caller
    } else if (preferredPort && *preferredPort == 0) {
      server = attempt(0);  // the system's choice; the range is not tried
    } else {
      // A start of 8080 with a range of 10 tries 8080 to 8089. The start is raised to at least 1
      // but the end is not moved: start 0 with range 3 tries 1 and 2. A range of 0 tries nothing.
      for (int32_t port = std::max(1, startPort); !server && port < startPort + portRange && port <= 65535; ++port)
        server = attempt(port);
    }
  } catch (...) {
    std::lock_guard lock(_lock);
    _accepting = false;
    throw;
  }
  if (!server) {
    {
      std::lock_guard lock(_lock);
      _accepting = false;
    }
    Log("No available port found");
    OnRunningChanged.Raise(false);
    return false;
  }
  // Asked of the socket because a request for port 0 only gets its real number once bound.
  const int32_t port = server->Port();
  {
    std::lock_guard lock(_lock);
    _server = std::move(server);
    _port = port;
    _localIp = address;
  }
  Log("WebSocket server started on " + std::to_string(port) + " " + path);
  PublishRunning(true);
  return true;
}

void WebsocketServerService::Stop() {
  std::lock_guard start(_startLock);
  std::unique_ptr<websocket::Server> server;
  std::vector<std::shared_ptr<JsonRpcPeer>> peers;
  {
    // Emptying the tables and clearing _accepting in one locked step means that a connection
    // opening meanwhile is either in the peers closed below or refused.
    std::lock_guard lock(_lock);
    if (!_server) return;
    server = std::move(_server);
    _accepting = false;
    for (const auto& [id, peer] : _peers) peers.push_back(peer);
    _peers.clear();
    _clients.clear();
    _port = 0;
    _localIp.clear();
    _admittedTool.clear();
  }
  // Runs without _lock because HandleClientClose needs it on the library's thread. A closing that
  // arrives now finds its id gone and returns early, so these clients get no OnClientDisconnected,
  // only the empty list.
  server->Stop();
  for (const auto& peer : peers) {
    Registry().RemovePeer(peer);
    peer->Close();
  }
  PublishClients();
  PublishRunning(false);
}

// The order decides: loopback-only first, then the tool connected now, then the one remembered
// from the start, then loopback. A server started without a tool therefore admits one that the
// client connects to later. _lock is let go around the call into the client service.
bool WebsocketServerService::Admits(const std::string& remoteAddress) const {
  {
    std::lock_guard lock(_lock);
    if (_loopbackOnly) return IsLoopback(remoteAddress);
  }
  const std::string tool = WebsocketClientService::Instance().ToolAddress();
  if (!tool.empty()) return remoteAddress == tool;
  std::lock_guard lock(_lock);
  if (!_admittedTool.empty()) return remoteAddress == _admittedTool;
  return IsLoopback(remoteAddress);
}

bool WebsocketServerService::HandleClientOpen(const std::string& clientId, std::shared_ptr<JsonRpcPeer> peer) {
  // Without a peer or an id there is nothing to list, yet true is returned, so this is not a
  // refusal.
  if (!peer || clientId.empty()) return true;
  const ClientInfo info{clientId, peer, std::chrono::system_clock::now()};
  {
    std::lock_guard lock(_lock);
    if (!_accepting) return false;
    _peers[clientId] = peer;
    _clients.push_back(info);
  }
  // Methods go on before the event and the list, so observers hear of a client that can already be
  // served.
  Registry().RegisterAllMethods(peer, clientId);
  OnClientConnected.Raise(info);
  PublishClients();
  return true;
}

void WebsocketServerService::HandleClientClose(const std::string& clientId) {
  if (clientId.empty()) return;
  std::optional<ClientInfo> found;
  std::shared_ptr<JsonRpcPeer> peer;
  {
    std::lock_guard lock(_lock);
    const auto it = std::find_if(_clients.begin(), _clients.end(),
                                 [&](const ClientInfo& c) { return c.ClientId == clientId; });
    // Copied before the erase below, since the event is raised after the lock is released.
    if (it != _clients.end()) found = *it;
    if (const auto p = _peers.find(clientId); p != _peers.end()) {
      peer = p->second;
      _peers.erase(p);
    }
    std::erase_if(_clients, [&](const ClientInfo& c) { return c.ClientId == clientId; });
  }
  if (!peer && found) peer = found->Peer;
  if (peer) {
    Registry().RemovePeer(peer);
    peer->Close();
  }
  if (!found && !peer) return;  // not listed (refused, or dropped by Stop): the list is unchanged
  if (found) OnClientDisconnected.Raise(*found);
  PublishClients();
}

void WebsocketServerService::Reset() {
  WebsocketServerService& service = Instance();
  // Must come before taking _lock, which Stop takes itself, and before the handlers are cleared,
  // so they still hear the last status of a running server.
  service.Stop();
  std::lock_guard lock(service._lock);
  service._methodRegistry.reset();
  service._sendMethods.reset();
  service._isRunningStream.Clear(false);
  service._connectedClientsStream.Clear({});
  service._logStream.Handlers.Clear();
  service.OnLogEvent.Clear();
  service.OnRunningChanged.Clear();
  service.OnClientConnected.Clear();
  service.OnClientDisconnected.Clear();
}

}  // namespace devtools
