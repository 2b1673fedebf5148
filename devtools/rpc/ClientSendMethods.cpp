/*
 * Sends a named request over the client's current peer and shapes whatever answer comes back into
 * a JSON object.
 */
#include "devtools/rpc/ClientSendMethods.h"

#include <chrono>
#include <stdexcept>

namespace devtools {
namespace {

// Taking the task by value keeps it in the coroutine's frame while it is awaited.
engine::Task<JsonObject> Normalized(engine::Task<JsonValue> answer) { co_return NormalizeResult(co_await answer); }

}  // namespace

JsonObject NormalizeResult(const JsonValue& answer) {
  // An object passes unchanged, null becomes {"status": "success"}, and 5 becomes {"result": 5}.
  if (answer.IsObject()) return answer.AsObject();
  if (answer.IsNull()) return JsonObject{{"status", "success"}};
  return JsonObject{{"result", answer}};
}

engine::Task<JsonObject> ClientSendMethods::SendMethod(const std::string& methodName, std::optional<JsonObject> data,
                                                       int timeoutSeconds) {
  std::shared_ptr<JsonRpcPeer> peer = _client->IsConnected() ? _client->Peer() : nullptr;
  // Being offline is reported through the returned task, not thrown at the call.
  if (!peer) return engine::FromException<JsonObject>(std::make_exception_ptr(std::runtime_error("Not connected to server")));
  _client->Log("Send request: " + methodName);
  return Normalized(peer->SendRequest(methodName, JsonValue(data ? std::move(*data) : JsonObject()),
                                      std::chrono::seconds(timeoutSeconds)));
}

}  // namespace devtools
