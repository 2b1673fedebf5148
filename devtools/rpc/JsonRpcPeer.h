#pragma once
// The JSON-RPC 2.0 endpoint of one bridge connection: it sends requests and matches their
// answers, hands received requests and notifications to registered handlers, answers with
// results or errors, and serves batches. Every message is read and written with MiniJson.
//
//   auto peer = JsonRpcPeer::Create(transport, /*strictProtocolChecks=*/true);
//   peer->RegisterMethod("client.logcat", [](const JsonRpcParameters&) { return JsonRpcResult(JsonArray{}); });
//   peer->Listen();
//   JsonValue result = co_await peer->SendRequest("server.baseinfo", JsonObject{}, std::chrono::seconds(10));
//
// Threads: texts arrive on the transport's thread and each is handled as its own job on the
// peer's executor (the bridge's workers), so handlers of one peer may overlap; a handler that
// returns an unfinished task lets its worker go and the answer goes out when the task completes,
// continuing on the executor, never on the main thread. An answer to one of this peer's requests
// completes it on the executor too, never inline on the transport's thread. The pending table
// and the handler table each have their lock; ids come from an atomic counter (1, 2, 3 ...).
//
// Time-outs run on the engine's frame clock (RpcDeadlines); zero, negative or infinite means
// none. Received texts never raise: every fault becomes an error answer or is ignored.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/JsonRpcException.h"
#include "devtools/rpc/JsonRpcParameters.h"
#include "devtools/rpc/JsonRpcRequestIdKey.h"
#include "devtools/rpc/JsonValue.h"
#include "engine/core/Task.h"

namespace devtools {

class RpcDeadline;

// What a handler gives: a value (null included), or a task the peer awaits before answering
// (a task without a value answers null).
using JsonRpcResult = std::variant<JsonValue, engine::Task<void>, engine::Task<JsonValue>>;
using JsonRpcHandler = std::function<JsonRpcResult(const JsonRpcParameters& parameters)>;

// One request sent and not yet answered. Disposing cancels its time-out.
class PendingRequest {
 public:
  void Dispose();
  engine::TaskCompletionSource<JsonValue> Completion;

 private:
  friend class JsonRpcPeer;
  std::shared_ptr<RpcDeadline> _timeout;
};

class JsonRpcPeer : public std::enable_shared_from_this<JsonRpcPeer> {
 public:
  using Executor = std::function<void(std::function<void()>)>;
  // Infinite: no time-out.
  static constexpr std::chrono::milliseconds Infinite = std::chrono::milliseconds::max();

  // `socket` is not owned in the sense that the peer never closes it. A null socket is an
  // RpcArgumentError naming "socket". Without an executor the bridge's workers serve.
  static std::shared_ptr<JsonRpcPeer> Create(std::shared_ptr<IJsonRpcTransport> socket, bool strictProtocolChecks,
                                             Executor executor = {});
  ~JsonRpcPeer();

  // Completes with true once the peer is closed.
  engine::Task<bool> Done() const { return _done.GetTask(); }

  // A second handler under one name replaces the first. Empty name: "method name required"
  // (name); null handler: naming "handler".
  void RegisterMethod(const std::string& name, JsonRpcHandler handler);

  // The "result" of the answer. Fails with the transport's own failure when sending throws,
  // JsonRpcTimeoutException, JsonRpcException for an error answer or one without a result, and
  // as canceled when the peer closes. An empty method is "method required" (method), raised
  // here. No parameters: no "params" member.
  engine::Task<JsonValue> SendRequest(const std::string& method, std::optional<JsonValue> parameters,
                                      std::chrono::milliseconds timeout);

  // Subscribes to the transport on the first call only; gives `Done`.
  engine::Task<bool> Listen();
  // Unsubscribes, cancels every pending request and completes `Done`; also run when the
  // transport reports its closure. Later requests still go to the transport.
  void Close();

  bool StrictProtocolChecks() const { return _strict; }
  std::size_t PendingCount() const;

 private:
  JsonRpcPeer(std::shared_ptr<IJsonRpcTransport> socket, bool strict, Executor executor);

  void OnText(const std::string& text);
  engine::Task<void> HandleText(std::string text);
  engine::Task<std::optional<JsonValue>> HandleMessage(const JsonObject& message);
  engine::Task<void> HandleBatch(const JsonArray& batch);
  void HandleResponse(const JsonObject& message);
  JsonRpcHandler FindHandler(const std::string& name) const;
  std::shared_ptr<PendingRequest> TakePending(const JsonRpcRequestIdKey& key);
  void Send(const JsonValue& message);

  std::shared_ptr<IJsonRpcTransport> _socket;
  bool _strict;
  Executor _executor;
  mutable std::mutex _sync;  // guards _pending
  std::unordered_map<JsonRpcRequestIdKey, std::shared_ptr<PendingRequest>, JsonRpcRequestIdKeyHash> _pending;
  mutable std::mutex _methodsLock;  // methods may be registered while connections come and go
  std::map<std::string, JsonRpcHandler, std::less<>> _methods;
  std::atomic<int64_t> _nextId{0};
  std::atomic<bool> _listening{false};
  engine::TaskCompletionSource<bool> _done;
  int _textSubscription = 0;
  int _closedSubscription = 0;
};

}  // namespace devtools
