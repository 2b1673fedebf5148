/*
 * Keeps the app's single connection to the desktop tool and gives each try to connect a task that
 * answers true or false. ConnectAsync replaces whatever was there with a new attempt; its opening,
 * close, error and deadline then compete to change the attempt's state under the lock. The one
 * that gets through updates the shared fields, and after releasing the lock it logs, publishes the
 * status and settles the task. Closing peers and raising events stay outside the lock because
 * their handlers may call back into the service.
 */
#include "devtools/rpc/WebsocketClientService.h"

#include <exception>
#include <stdexcept>

#include "devtools/rpc/RpcArgumentError.h"
#include "devtools/rpc/RpcDeadlines.h"
#include "devtools/rpc/RpcWorkers.h"
#include "devtools/rpc/WebSocketClientTransport.h"
#include "engine/core/AwaitedWork.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"

namespace devtools {
namespace {

// Only the initialiser matters: it registers the reset while the program's static objects are set
// up.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { WebsocketClientService::Reset(); });

// "ws://host:port/path" -> "host".
std::string HostOf(const std::string& url) {
  std::string rest = url;
  const std::size_t scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  const std::size_t colon = rest.rfind(':');
  return colon == std::string::npos ? rest : rest.substr(0, colon);
}

}  // namespace

// One connection attempt: its transport, its answer and what ends it. `state` is read and
// changed under the service's lock, so an opening and a time-out never both win.
struct WebsocketClientService::Attempt {
  // Pending goes to Opened or Ended, and Opened to Ended; nothing leaves Ended.
  enum class State { Pending, Opened, Ended };
  std::shared_ptr<WebSocketClientTransport> transport;
  engine::TaskCompletionSource<bool> completion;
  State state = State::Pending;
  std::shared_ptr<RpcDeadline> deadline;
  // Tells the engine that work is being awaited, from the start of the attempt until it is
  // settled. It stays default when no engine is running.
  engine::AwaitedWork::Ticket ticket;
};

// The instance is a static, and statics end in reverse order, so what is started inside this
// constructor outlives the service.
WebsocketClientService::WebsocketClientService() { websocket::Start(); }

WebsocketClientService::~WebsocketClientService() { Cleanup(); }

WebsocketClientService& WebsocketClientService::Instance() {
  static WebsocketClientService instance;
  return instance;
}

bool WebsocketClientService::IsConnected() const {
  std::lock_guard lock(_lock);
  return _isConnected;
}

std::shared_ptr<JsonRpcPeer> WebsocketClientService::Peer() const {
  std::lock_guard lock(_lock);
  return _peer;
}

// Filled in when an attempt starts, so a host here does not yet mean an open connection.
std::string WebsocketClientService::ConnectedHost() const {
  std::lock_guard lock(_lock);
  return _connectedHost;
}

std::string WebsocketClientService::ToolAddress() const {
  std::lock_guard lock(_lock);
  // _socket is set as soon as an attempt starts; the flag keeps the address empty until the
  // connection has opened.
  return _isConnected && _socket ? _socket->RemoteAddress() : std::string();
}

std::string WebsocketClientService::LocalAddress() const {
  std::lock_guard lock(_lock);
  return _isConnected && _socket ? _socket->LocalAddress() : std::string();
}

// Made on first use. The reference holds until Reset, which destroys the object.
ClientSendMethods& WebsocketClientService::SendMethods() {
  std::lock_guard lock(_lock);
  if (!_sendMethods) _sendMethods = std::make_unique<ClientSendMethods>(this);
  return *_sendMethods;
}

void WebsocketClientService::Log(const std::string& message) {
  OnLogEvent.Raise(message);
  _logStream.Emit(message);
}

void WebsocketClientService::PublishStatus(bool connected) {
  // The stream goes first, so an OnConnectionChanged handler that reads it finds the new value.
  _connectionStatusStream.Emit(connected);
  OnConnectionChanged.Raise(connected);
}

// May be called more than once for an attempt, as when an opened connection later closes.
// TrySetResult does not replace a result, so once true is set the later false changes nothing.
void WebsocketClientService::Settle(const std::shared_ptr<Attempt>& attempt, bool result) {
  if (attempt->deadline) attempt->deadline->Cancel();
  // Never inline on the library's thread or in a frame hook: the awaiter continues elsewhere.
  RpcWorkers::Post([attempt, result] {
    attempt->completion.TrySetResult(result);
    attempt->ticket.End();
  });
}

// The caller must hold _lock, since _attempt is read here without taking it.
bool WebsocketClientService::IsCurrent(const std::shared_ptr<Attempt>& attempt) const { return attempt == _attempt; }

// Runs under the caller's lock and only moves the peer and transport out; the caller closes them
// after unlocking. _attempt is left alone, so whoever ends an attempt sets its state as well.
void WebsocketClientService::CleanupLocked(std::shared_ptr<JsonRpcPeer>& peer,
                                           std::shared_ptr<WebSocketClientTransport>& transport) {
  peer = std::move(_peer);
  transport = std::move(_socket);
  _isConnected = false;
  _connectedHost.clear();
}

// Does not settle a pending attempt. Its transport raises no more events after this, so the
// deadline is what answers its task with false.
void WebsocketClientService::Cleanup() {
  std::shared_ptr<JsonRpcPeer> peer;
  std::shared_ptr<WebSocketClientTransport> transport;
  {
    std::lock_guard lock(_lock);
    CleanupLocked(peer, transport);
  }
  if (peer) peer->Close();
  if (transport) transport->Cleanup();
}

engine::Task<bool> WebsocketClientService::ConnectAsync(const std::string& url, int32_t connectTimeoutMs) {
  // An open connection answers true whatever the address, even one for another host; call Cleanup
  // first to switch.
  if (IsConnected()) return engine::FromResult(true);
  if (url.empty()) return engine::FromException<bool>(std::make_exception_ptr(RpcArgumentError("url required", "url")));

  auto attempt = std::make_shared<Attempt>();
  attempt->transport = std::make_shared<WebSocketClientTransport>();
  // The attempt owns the transport and the transport owns these handlers, so a strong pointer in
  // them would form a cycle that is never freed. _attempt keeps the attempt alive meanwhile.
  std::weak_ptr<Attempt> weak = attempt;
  attempt->transport->OnOpen.Add([this, weak] {
    if (auto a = weak.lock()) HandleOpen(a);
  });
  attempt->transport->OnClose.Add([this, weak](uint16_t code, const std::string& reason) {
    if (auto a = weak.lock()) HandleClose(a, code, reason);
  });
  attempt->transport->OnError.Add([this, weak](const std::string& message) {
    if (auto a = weak.lock()) HandleError(a, message);
  });

  std::shared_ptr<JsonRpcPeer> oldPeer;
  std::shared_ptr<WebSocketClientTransport> oldTransport;
  std::shared_ptr<Attempt> oldAttempt;
  {
    std::lock_guard lock(_lock);
    CleanupLocked(oldPeer, oldTransport);
    // Swapped and ended in one locked step, so a late event of the old attempt finds itself
    // neither current nor pending and cannot disturb the new one.
    oldAttempt = std::exchange(_attempt, attempt);
    if (oldAttempt) oldAttempt->state = Attempt::State::Ended;
    _connectTimeoutMs = connectTimeoutMs;
    _connectedHost = HostOf(url);
    _socket = attempt->transport;
  }
  if (oldPeer) oldPeer->Close();
  if (oldTransport) oldTransport->Cleanup();
  // A caller still waiting on the replaced attempt gets false instead of waiting for its deadline.
  if (oldAttempt) Settle(oldAttempt, false);

  if (engine::Engine* live = engine::Engine::TryCurrent()) attempt->ticket = live->Awaited().Begin("desktop tool " + url);
  engine::Task<bool> result = attempt->completion.GetTask();
  try {
    attempt->transport->Connect(url, {});
  } catch (...) {
    // An address the library refuses brings no events, so the fields are put back here and the
    // exception travels in the returned task.
    const std::exception_ptr failure = std::current_exception();
    {
      std::lock_guard lock(_lock);
      // Another call may have put its own attempt in place meanwhile; its fields must then stay.
      if (IsCurrent(attempt)) {
        attempt->state = Attempt::State::Ended;
        _attempt = nullptr;
        _socket = nullptr;
        _connectedHost.clear();
      }
    }
    attempt->ticket.End();
    return engine::FromException<bool>(failure);
  }
  // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5 s, where a whole-number division
  // would give 1.
  attempt->deadline = RpcDeadlines::After(connectTimeoutMs / 1000.0, [this, weak] {
    if (auto a = weak.lock()) HandleTimeout(a);
  });
  return result;
}

void WebsocketClientService::HandleOpen(const std::shared_ptr<Attempt>& attempt) {
  std::shared_ptr<JsonRpcPeer> peer;
  {
    std::lock_guard lock(_lock);
    // A late opening of an attempt that timed out: its transport is forgotten and closed.
    if (!IsCurrent(attempt) || attempt->state != Attempt::State::Pending) return;
    attempt->state = Attempt::State::Opened;
    // The flag, the peer and the registry change under one lock, so no other thread sees a
    // connection without its peer.
    _isConnected = true;
    peer = JsonRpcPeer::Create(attempt->transport, StrictJsonRpc);
    // Made at the first opening and kept across reconnects; later openings only attach their new
    // peer to the same registry.
    if (!_methodRegistry) {
      _methodRegistry = std::make_unique<ClientMethodRegistry>(peer, this);
      _predefinedRegistry.emplace(_methodRegistry->CreatePredefinedRegistry());
    }
    _methodRegistry->AttachPeer(peer);
    _peer = peer;
  }
  (void)peer->Listen();
  // Announced once the peer listens and the lock is free, so a handler can call Peer() and use it
  // straight away.
  Log("Connected");
  PublishStatus(true);
  Settle(attempt, true);
}

void WebsocketClientService::HandleClose(const std::shared_ptr<Attempt>& attempt, uint16_t code,
                                         const std::string& reason) {
  std::shared_ptr<JsonRpcPeer> peer;
  std::shared_ptr<WebSocketClientTransport> transport;
  {
    std::lock_guard lock(_lock);
    // No test for Pending here, unlike the other handlers: a close must also end a connection that
    // had opened.
    if (!IsCurrent(attempt)) return;
    attempt->state = Attempt::State::Ended;
    CleanupLocked(peer, transport);
  }
  if (peer) peer->Close();
  if (transport) transport->Cleanup();
  Log("Closed: " + std::to_string(code) + " " + reason);
  PublishStatus(false);
  Settle(attempt, false);
}

void WebsocketClientService::HandleError(const std::shared_ptr<Attempt>& attempt, const std::string& message) {
  Log("Error: " + message);
  std::shared_ptr<JsonRpcPeer> peer;
  std::shared_ptr<WebSocketClientTransport> transport;
  {
    std::lock_guard lock(_lock);
    // An error on an open connection is only logged, because the library follows it with a close
    // and HandleClose does the clean-up. A pending attempt gets no close, so it ends here.
    if (!IsCurrent(attempt) || attempt->state != Attempt::State::Pending) return;
    attempt->state = Attempt::State::Ended;
    CleanupLocked(peer, transport);
  }
  // `peer` is not closed because it is empty: a peer is created only at the opening.
  if (transport) transport->Cleanup();
  PublishStatus(false);
  Settle(attempt, false);
}

void WebsocketClientService::HandleTimeout(const std::shared_ptr<Attempt>& attempt) {
  std::shared_ptr<JsonRpcPeer> peer;
  std::shared_ptr<WebSocketClientTransport> transport;
  {
    std::lock_guard lock(_lock);
    // A deadline that fires after the attempt opened, failed or was replaced stops here, before it
    // can log or publish anything.
    if (attempt->state != Attempt::State::Pending) return;
    attempt->state = Attempt::State::Ended;
    if (IsCurrent(attempt)) CleanupLocked(peer, transport);
  }
  Log("Connect timeout");
  if (transport) transport->Cleanup();
  PublishStatus(false);
  Settle(attempt, false);
}

void WebsocketClientService::Reset() {
  WebsocketClientService& service = Instance();
  std::shared_ptr<Attempt> attempt;
  {
    std::lock_guard lock(service._lock);
    // Taken away before the clean-up, so events that still arrive are no longer current and are
    // ignored.
    attempt = std::exchange(service._attempt, nullptr);
    if (attempt) attempt->state = Attempt::State::Ended;
  }
  service.Cleanup();
  if (attempt) {
    if (attempt->deadline) attempt->deadline->Cancel();
    // Set directly and not through Settle, so the answer is there before the reset goes on instead
    // of waiting for a worker.
    attempt->completion.TrySetResult(false);
    attempt->ticket.End();
  }
  // Locked only now because Cleanup takes the same lock itself. The registries go after the
  // connection that used them is closed.
  std::lock_guard lock(service._lock);
  service._methodRegistry.reset();
  service._predefinedRegistry.reset();
  service._sendMethods.reset();
  service._connectTimeoutMs = DefaultConnectTimeoutMs;
  // Drops the subscribers and returns to false without calling them, so a reset publishes no
  // status.
  service._connectionStatusStream.Clear(false);
  service._logStream.Handlers.Clear();
  service.OnLogEvent.Clear();
  service.OnConnectionChanged.Clear();
}

}  // namespace devtools
