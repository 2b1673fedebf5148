/*
 * Sends one request to each connected client and folds the answers into one list. SendToAllClients
 * starts a SendPeer for each client before Gather awaits the first answer, so the time-outs run
 * side by side: three silent clients cost about 10 s, not 30. SendPeer turns a failed send into a
 * faulted task and Answer turns a faulted task into an error map, so one client cannot fail the
 * list.
 */
#include "devtools/rpc/ServerSendMethods.h"

#include <exception>
#include <stdexcept>

namespace devtools {
namespace {

engine::Task<std::vector<JsonObject>> Gather(std::vector<engine::Task<JsonObject>> answers) {
  std::vector<JsonObject> maps;
  maps.reserve(answers.size());
  // Awaited in list order, so entry i belongs to client i whichever answers first.
  for (const auto& answer : answers) maps.push_back(co_await answer);
  co_return maps;
}

}  // namespace

engine::Task<std::vector<JsonObject>> ServerSendMethods::SendEvent(const std::string& data) {
  return SendToAllClients(GetEventMethod, JsonObject{{"content", data}});
}

engine::Task<std::vector<JsonObject>> ServerSendMethods::SendBaseInfo(const std::optional<TextMap>& info) {
  JsonObject params;
  if (info)
    for (const auto& [key, value] : *info) params.Set(key, value);
  return SendToAllClients(BaseInfoMethod, std::move(params));
}

engine::Task<std::vector<JsonObject>> ServerSendMethods::SendToAllClients(const std::string& methodName,
                                                                          std::optional<JsonObject> data) {
  // The failure travels in the task and is not thrown, so a caller that drops the task sees
  // nothing.
  if (!_server->IsRunning())
    return engine::FromException<std::vector<JsonObject>>(std::make_exception_ptr(std::runtime_error("Server not running")));
  const std::vector<ClientInfo> clients = _server->ConnectedClients();
  if (clients.empty()) {
    _server->Log("No connected clients");
    return engine::FromResult(std::vector<JsonObject>{});
  }
  std::vector<engine::Task<JsonObject>> answers;
  answers.reserve(clients.size());
  // Each call gets its own copy of the data, because SendPeer moves from it.
  for (const ClientInfo& client : clients) answers.push_back(SendPeer(client, methodName, data));
  return Gather(std::move(answers));
}

engine::Task<JsonObject> ServerSendMethods::SendPeer(ClientInfo client, std::string methodName,
                                                     std::optional<JsonObject> data) {
  engine::Task<JsonValue> request;
  try {
    if (!client.Peer) throw std::runtime_error("No peer for client");
    request = client.Peer->SendRequest(methodName, JsonValue(data ? std::move(*data) : JsonObject()), PerClientTimeout);
  } catch (...) {
    request = engine::FromException<JsonValue>(std::current_exception());
  }
  // The waiting frame keeps no reference to the peer: a peer never closed (nor timed out) and
  // its pending request would otherwise hold each other.
  return Answer(std::move(client.ClientId), std::move(request));
}

engine::Task<JsonObject> ServerSendMethods::Answer(std::string clientId, engine::Task<JsonValue> request) {
  std::string failure;
  try {
    // A null answer from client "a" becomes {"status": "success", "clientId": "a"}.
    JsonObject map = NormalizeResult(co_await request);
    map.Set("clientId", clientId);
    co_return map;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown failure";
  }
  co_return JsonObject{{"error", failure}, {"clientId", clientId}};
}

}  // namespace devtools
