/*
 * Text from the transport enters at OnText, which moves it to the executor, where HandleText
 * parses it and passes objects to HandleMessage and arrays to HandleBatch. Messages with a result
 * or an error go on to HandleResponse; the others run a registered handler and may produce an
 * answer for Send. In the other direction SendRequest puts an entry into _pending before it sends.
 * An answer, a time-out, a failed send and Close all compete for that entry, and whichever removes
 * it under _sync completes the request, so it is completed once.
 */
#include "devtools/rpc/JsonRpcPeer.h"

#include <cmath>
#include <coroutine>
#include <exception>
#include <limits>
#include <vector>

#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/RpcArgumentError.h"
#include "devtools/rpc/RpcDeadlines.h"
#include "devtools/rpc/RpcWorkers.h"
#include "engine/core/Async.h"
#include "framework/core/log/Log.h"

namespace devtools {
namespace {

using mavo::sdk::framework::Log;

constexpr const char* kTag = "JsonRpcPeer";

// A null data leaves the "data" member out, while a null id is still written, for faults where the
// request's id could not be read.
JsonValue ErrorResponse(const JsonValue& id, int32_t code, const std::string& message, const JsonValue& data = {}) {
  JsonObject error{{"code", code}, {"message", message}};
  if (!data.IsNull()) error.Set("data", data);
  return JsonObject{{"jsonrpc", "2.0"}, {"error", std::move(error)}, {"id", id}};
}

JsonValue InvalidRequest(const JsonValue& id) { return ErrorResponse(id, -32600, "Invalid request"); }

// Accepts the text "2.0" and numbers equal or very close to 2: 2.00005 passes, 2.0002 and the text
// "2" do not.
bool ValidVersion(const JsonValue& version) {
  switch (version.GetKind()) {
    case JsonValue::Kind::String: return version.AsString() == "2.0";
    case JsonValue::Kind::Int32:
    case JsonValue::Kind::Int64: return version.AsInt64() == 2;
    case JsonValue::Kind::Double: return std::fabs(version.AsDouble() - 2.0) < 0.0001;
    default: return false;
  }
}

// Awaits a handler's task and continues on the executor, whichever thread completes the task.
template <class T>
struct ResumeOnExecutor {
  engine::Task<T> task;
  JsonRpcPeer::Executor executor;
  // A task that is already complete continues at once on the current thread, without another job
  // on the executor.
  bool await_ready() const { return task.IsCompleted(); }
  void await_suspend(std::coroutine_handle<> handle) {
    task.OnCompleted([handle, executor = executor] { executor([handle] { handle.resume(); }); });
  }
  // Rethrows a failed task's exception inside HandleMessage, whose catch blocks turn it into an
  // error answer.
  T await_resume() const { return task.Result(); }
};

// The error code of an error object: its number as a 32-bit integer, -32000 when absent.
int32_t ErrorCode(const JsonValue* code) {
  if (!code || code->IsNull()) return -32000;
  if (code->IsInteger()) {
    const int64_t value = code->AsInt64();
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(value);
  } else if (code->GetKind() == JsonValue::Kind::Double) {
    // Rounds to a whole number, so -32000.4 reads as -32000. NaN fails both comparisons below and
    // ends at the throw.
    const double value = std::nearbyint(code->AsDouble());
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(value);
  }
  // Reached by numbers out of range, such as 3000000000, and by kinds that are not numbers.
  // HandleResponse catches this and fails the request with it.
  throw std::runtime_error("JSON-RPC error code is not a 32-bit number: " + code->Text());
}

}  // namespace

void PendingRequest::Dispose() {
  if (_timeout) _timeout->Cancel();
}

// The constructor is private, so every peer is owned by a shared_ptr, which weak_from_this and
// shared_from_this rely on.
std::shared_ptr<JsonRpcPeer> JsonRpcPeer::Create(std::shared_ptr<IJsonRpcTransport> socket, bool strictProtocolChecks,
                                                 Executor executor) {
  if (!socket) throw RpcArgumentError::Null("socket");
  return std::shared_ptr<JsonRpcPeer>(new JsonRpcPeer(std::move(socket), strictProtocolChecks, std::move(executor)));
}

JsonRpcPeer::JsonRpcPeer(std::shared_ptr<IJsonRpcTransport> socket, bool strict, Executor executor)
    : _socket(std::move(socket)), _strict(strict), _executor(executor ? std::move(executor) : RpcWorkers::Default()) {}

JsonRpcPeer::~JsonRpcPeer() {
  if (_listening.load()) {
    _socket->RemoveOnTextMessage(_textSubscription);
    _socket->RemoveOnClosed(_closedSubscription);
  }
}

void JsonRpcPeer::RegisterMethod(const std::string& name, JsonRpcHandler handler) {
  if (name.empty()) throw RpcArgumentError("method name required", "name");
  if (!handler) throw RpcArgumentError::Null("handler");
  std::lock_guard lock(_methodsLock);
  _methods[name] = std::move(handler);
}

// Gives a copy, so the handler runs outside the lock and may itself register methods; replacing it
// meanwhile does not destroy the one that is running. Empty when the name is unknown.
JsonRpcHandler JsonRpcPeer::FindHandler(const std::string& name) const {
  std::lock_guard lock(_methodsLock);
  const auto it = _methods.find(name);
  return it == _methods.end() ? JsonRpcHandler() : it->second;
}

std::size_t JsonRpcPeer::PendingCount() const {
  std::lock_guard lock(_sync);
  return _pending.size();
}

// The one way to claim a single request: the caller that gets the entry must complete it, and a
// later caller gets null. The time-out is cancelled after _sync is released.
std::shared_ptr<PendingRequest> JsonRpcPeer::TakePending(const JsonRpcRequestIdKey& key) {
  std::shared_ptr<PendingRequest> pending;
  {
    std::lock_guard lock(_sync);
    const auto it = _pending.find(key);
    if (it == _pending.end()) return nullptr;
    pending = std::move(it->second);
    _pending.erase(it);
  }
  pending->Dispose();
  return pending;
}

engine::Task<JsonValue> JsonRpcPeer::SendRequest(const std::string& method, std::optional<JsonValue> parameters,
                                                 std::chrono::milliseconds timeout) {
  if (method.empty()) throw RpcArgumentError("method required", "method");
  const int64_t id = ++_nextId;
  const JsonRpcRequestIdKey key = JsonRpcRequestIdKey::Numeric(id);
  auto pending = std::make_shared<PendingRequest>();
  engine::Task<JsonValue> answer = pending->Completion.GetTask();
  // Armed before the request is in the table (it cannot expire before a frame has passed), so
  // whoever takes the request out finds its time-out to cancel.
  if (timeout > std::chrono::milliseconds::zero() && timeout != Infinite) {
    // Weak, so an armed time-out does not keep the peer alive.
    std::weak_ptr<JsonRpcPeer> weak = weak_from_this();
    // Converts to seconds as a fraction: 1500 ms becomes 1.5.
    pending->_timeout = RpcDeadlines::After(std::chrono::duration<double>(timeout).count(), [weak, key] {
      auto self = weak.lock();
      if (!self) return;
      if (auto expired = self->TakePending(key)) {
        self->_executor([expired] {
          expired->Completion.TrySetException(std::make_exception_ptr(JsonRpcTimeoutException()));
        });
      }
    });
  }
  // In the table before anything is sent, so an immediate answer always finds it.
  {
    std::lock_guard lock(_sync);
    _pending[key] = pending;
  }
  JsonObject request{{"jsonrpc", "2.0"}, {"method", method}};
  if (parameters) request.Set("params", std::move(*parameters));
  request.Set("id", id);
  try {
    _socket->SendText(MiniJson::Serialize(JsonValue(std::move(request))));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Clears the entry, which no answer would ever claim; null here means a time-out or Close was
    // faster. The caller gets the transport's own exception from the return below, not this text.
    if (auto taken = TakePending(key))
      taken->Completion.TrySetException(std::make_exception_ptr(std::runtime_error("Failed to send JSON-RPC request.")));
    return engine::FromException<JsonValue>(failure);
  }
  return answer;
}

engine::Task<bool> JsonRpcPeer::Listen() {
  bool expected = false;
  // The flag is never set back, so a call after Close does not subscribe again and just returns
  // the completed or completing Done.
  if (_listening.compare_exchange_strong(expected, true)) {
    Log::D("JsonRpcPeer Listen: subscribed OnTextMessage", kTag);
    std::weak_ptr<JsonRpcPeer> weak = weak_from_this();
    // The transport holds only a weak reference, so someone else must keep the peer alive for as
    // long as it should listen.
    const int text = _socket->AddOnTextMessage([weak](const std::string& message) {
      if (auto self = weak.lock()) self->OnText(message);
    });
    const int closed = _socket->AddOnClosed([weak] {
      if (auto self = weak.lock()) self->Close();
    });
    std::lock_guard lock(_sync);
    _textSubscription = text;
    _closedSubscription = closed;
  }
  return Done();
}

// May run more than once: the exchanged ids are 0 the second time, the table is empty, and
// completing Done again has no effect.
void JsonRpcPeer::Close() {
  if (_listening.load()) {
    int text = 0, closed = 0;
    {
      std::lock_guard lock(_sync);
      text = std::exchange(_textSubscription, 0);
      closed = std::exchange(_closedSubscription, 0);
    }
    if (text) _socket->RemoveOnTextMessage(text);
    if (closed) _socket->RemoveOnClosed(closed);
  }
  std::vector<std::shared_ptr<PendingRequest>> canceled;
  {
    std::lock_guard lock(_sync);
    // Emptied in one step under the lock, so a late answer or time-out can no longer claim any of
    // these requests.
    for (auto& [key, pending] : _pending) canceled.push_back(std::move(pending));
    _pending.clear();
  }
  for (const auto& pending : canceled) pending->Dispose();
  auto done = _done;
  // Captures the requests and the completion source instead of the peer, so the job can still run
  // after the peer is gone. Requests are canceled before Done completes.
  _executor([canceled = std::move(canceled), done]() mutable {
    for (const auto& pending : canceled) pending->Completion.TrySetCanceled();
    done.TrySetResult(true);
  });
}

void JsonRpcPeer::OnText(const std::string& text) {
  auto self = shared_from_this();
  // The job owns a copy of the text and a strong reference, since the transport's callback has
  // returned by the time it runs. Nobody awaits the result, hence Forget.
  _executor([self, text] { engine::Forget(self->HandleText(text)); });
}

// A failed send is only logged: no caller is waiting for the outcome of an answer.
void JsonRpcPeer::Send(const JsonValue& message) {
  try {
    _socket->SendText(MiniJson::Serialize(message));
  } catch (const std::exception& e) {
    Log::W(std::string("JsonRpcPeer: answer not sent: ") + e.what(), kTag);
  }
}

engine::Task<void> JsonRpcPeer::HandleText(std::string text) {
  // The job that started this coroutine may end at its first suspension, so the frame itself has
  // to hold the peer.
  auto keepAlive = shared_from_this();
  Log::D("JsonRpcPeer received: " + text, kTag);
  JsonValue root;
  try {
    root = MiniJson::Deserialize(text);
  } catch (const MiniJsonError& e) {
    Send(ErrorResponse(nullptr, -32700, "Parse error", e.what()));
    co_return;
  }
  if (root.IsArray()) {
    // The callees take references into root, which stay valid because this frame is suspended, not
    // destroyed, while it awaits them.
    co_await HandleBatch(root.AsArray());
  } else if (root.IsObject()) {
    std::optional<JsonValue> response = co_await HandleMessage(root.AsObject());
    if (response) Send(*response);
  } else {
    Send(InvalidRequest(nullptr));
  }
}

engine::Task<void> JsonRpcPeer::HandleBatch(const JsonArray& batch) {
  // An empty batch gets a single error object, not an array.
  if (batch.empty()) {
    Send(InvalidRequest(nullptr));
    co_return;
  }
  JsonArray responses;
  // Elements are handled one after the other, so a slow handler delays the rest of its batch. With
  // [1, {"jsonrpc":"2.0","method":"x"}] and x registered, the answer is an array holding just the
  // error for 1.
  for (const JsonValue& element : batch) {
    if (!element.IsObject()) {
      responses.push_back(InvalidRequest(nullptr));
      continue;
    }
    std::optional<JsonValue> response = co_await HandleMessage(element.AsObject());
    if (response) responses.push_back(std::move(*response));
  }
  if (!responses.empty()) Send(JsonValue(std::move(responses)));
}

engine::Task<std::optional<JsonValue>> JsonRpcPeer::HandleMessage(const JsonObject& message) {
  // Tested before the version, so answers are accepted without a valid "jsonrpc" even in strict
  // mode. No reply is ever sent to an answer.
  if (message.Contains("result") || message.Contains("error")) {
    HandleResponse(message);
    co_return std::nullopt;
  }
  const JsonValue* idMember = message.Find("id");
  // A missing id and an explicit null both end up null and mark a notification.
  const JsonValue id = idMember ? *idMember : JsonValue();
  const JsonValue* version = message.Find("jsonrpc");
  const JsonValue* method = message.Find("method");
  // A malformed message is answered even without an id; the error then carries a null id.
  if ((_strict && (!version || !ValidVersion(*version))) || !method || !method->IsString())
    co_return InvalidRequest(id);

  JsonRpcHandler handler = FindHandler(method->AsString());
  if (!handler) {
    if (id.IsNull()) co_return std::nullopt;
    co_return ErrorResponse(id, -32601, "Method not found");
  }
  const JsonValue* params = message.Find("params");
  std::optional<JsonValue> response;
  try {
    JsonRpcResult outcome = handler(JsonRpcParameters(params ? *params : JsonValue()));
    JsonValue value;
    if (auto* plain = std::get_if<JsonValue>(&outcome)) {
      value = std::move(*plain);
    } else if (auto* bare = std::get_if<engine::Task<void>>(&outcome)) {
      // Leaves value null, so the answer has "result": null.
      co_await ResumeOnExecutor<void>{*bare, _executor};
    } else {
      value = co_await ResumeOnExecutor<JsonValue>{std::get<engine::Task<JsonValue>>(outcome), _executor};
    }
    // A notification's handler has run to its end here too; only its outcome is dropped.
    if (!id.IsNull()) response = JsonValue(JsonObject{{"jsonrpc", "2.0"}, {"result", std::move(value)}, {"id", id}});
  } catch (const JsonRpcException& e) {
    // Caught ahead of std::exception, its base, so that the handler's own code and data reach the
    // other side instead of -32603.
    if (!id.IsNull()) response = ErrorResponse(id, e.Code, e.Message(), e.DataObject);
  } catch (const std::exception& e) {
    if (!id.IsNull()) response = ErrorResponse(id, -32603, "Internal error", e.what());
  } catch (...) {
    if (!id.IsNull()) response = ErrorResponse(id, -32603, "Internal error", "unknown failure");
  }
  co_return response;
}

void JsonRpcPeer::HandleResponse(const JsonObject& message) {
  const JsonValue* id = message.Find("id");
  if (!id) return;
  std::shared_ptr<PendingRequest> pending = TakePending(JsonRpcRequestIdKey::From(*id));
  if (!pending) return;  // answered already, timed out, or never sent
  const JsonValue* error = message.Find("error");
  const JsonValue* result = message.Find("result");
  std::exception_ptr failure;
  JsonValue value;
  // An error object wins over a result. With "error": null the result is used, so
  // {"result":5,"error":null} succeeds with 5.
  if (error && error->IsObject()) {
    try {
      const JsonValue* text = error->Find("message");
      const JsonValue* data = error->Find("data");
      // May throw. The entry has already left the table, so the failure is caught and given to the
      // request, which would otherwise never complete.
      const int32_t code = ErrorCode(error->Find("code"));
      failure = std::make_exception_ptr(JsonRpcException(code, text && !text->IsNull() ? text->Text() : "Server error",
                                                         data ? *data : JsonValue()));
    } catch (...) {
      failure = std::current_exception();
    }
  } else if (result) {
    value = *result;
  } else {
    failure = std::make_exception_ptr(JsonRpcException(-32603, "Missing result"));
  }
  // Already on the executor (HandleText runs there): the awaiter continues here, never on the
  // transport's thread.
  if (failure) {
    pending->Completion.TrySetException(failure);
  } else {
    pending->Completion.TrySetResult(std::move(value));
  }
}

}  // namespace devtools
