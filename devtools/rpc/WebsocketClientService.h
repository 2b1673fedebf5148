#pragma once
// The app's client connection to the desktop tool (one per process): connects to a ws:// URL,
// puts a JSON-RPC peer on it, keeps the client method registry and the sender, and publishes
// its connection status. There is no reconnection and no disconnect: the connection ends when
// the tool closes it.
//
// `ConnectAsync` gives true once the connection is open, false on refusal, a transport error,
// a closing before the opening, or when the time-out (on the frame clock) passes first; it fails
// only for an empty or malformed URL. The library's events arrive on its thread: the service
// does its bookkeeping there under one lock and publishes there, so observers that touch app
// state move to the main thread themselves. In a lockstep run (headless) an attempt is awaited
// work, so the frames wait for the tool's answer.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "devtools/rpc/ClientMethodRegistry.h"
#include "devtools/rpc/ClientSendMethods.h"
#include "devtools/rpc/RpcInterfaces.h"
#include "devtools/rpc/ValueStreams.h"
#include "engine/core/Task.h"

namespace devtools {

class WebSocketClientTransport;

class WebsocketClientService : public IClientMethodHandlerCallback, public IClientSendInterface {
 public:
  static constexpr bool StrictJsonRpc = true;
  static constexpr int32_t DefaultConnectTimeoutMs = 5000;

  static WebsocketClientService& Instance();
  ~WebsocketClientService() override;

  engine::Task<bool> ConnectAsync(const std::string& url, int32_t connectTimeoutMs);
  engine::Task<bool> Connect(const std::string& url) { return ConnectAsync(url, DefaultConnectTimeoutMs); }

  bool IsConnected() const override;
  bool isConnected() const { return IsConnected(); }
  std::shared_ptr<JsonRpcPeer> Peer() const override;
  // The host part of the URL of the current attempt or connection; "" without one.
  std::string ConnectedHost() const;
  // The tool's address and this end's address (the interface that reaches the tool) while
  // connected; "" otherwise.
  std::string ToolAddress() const;
  std::string LocalAddress() const;

  BehaviorStream<bool>& connectionStatusStream() { return _connectionStatusStream; }
  EventStream<std::string>& LogStream() { return _logStream; }
  ClientSendMethods& SendMethods();
  ClientSendMethods& sendMethods() { return SendMethods(); }

  // The service's log lines and status changes, raised before / after the streams.
  EventHandlers<const std::string&> OnLogEvent;
  EventHandlers<bool> OnConnectionChanged;

  void Log(const std::string& message) override;
  void OnLog(const std::string& message) override { Log(message); }

  // Back to the state at process start, ending any connection (tests).
  static void Reset();

 private:
  struct Attempt;
  WebsocketClientService();
  void HandleOpen(const std::shared_ptr<Attempt>& attempt);
  void HandleClose(const std::shared_ptr<Attempt>& attempt, uint16_t code, const std::string& reason);
  void HandleError(const std::shared_ptr<Attempt>& attempt, const std::string& message);
  void HandleTimeout(const std::shared_ptr<Attempt>& attempt);
  bool IsCurrent(const std::shared_ptr<Attempt>& attempt) const;
  void CleanupLocked(std::shared_ptr<JsonRpcPeer>& peer, std::shared_ptr<WebSocketClientTransport>& transport);
  void Cleanup();
  void PublishStatus(bool connected);
  static void Settle(const std::shared_ptr<Attempt>& attempt, bool result);

  mutable std::mutex _lock;
  std::shared_ptr<WebSocketClientTransport> _socket;
  std::shared_ptr<JsonRpcPeer> _peer;
  bool _isConnected = false;
  int32_t _connectTimeoutMs = DefaultConnectTimeoutMs;
  std::string _connectedHost;
  std::shared_ptr<Attempt> _attempt;
  std::unique_ptr<ClientMethodRegistry> _methodRegistry;
  std::optional<PredefinedClientMethodsRegistry> _predefinedRegistry;
  std::unique_ptr<ClientSendMethods> _sendMethods;
  BehaviorStream<bool> _connectionStatusStream{false};
  EventStream<std::string> _logStream;
};

}  // namespace devtools
