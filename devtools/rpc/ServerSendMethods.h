#pragma once
// Requests from the app's server to every connected tool: each tool gets the request at once,
// with its own 10 s time-out, and the call gives one map per tool in the order of the client
// list. A tool that fails (silent, error answer, closed) gives {"error", "clientId"} instead of
// failing the whole call.
#include <chrono>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "devtools/rpc/RpcInterfaces.h"
#include "engine/core/Task.h"

namespace devtools {

class ServerSendMethods {
 public:
  static constexpr std::chrono::seconds PerClientTimeout{10};
  static constexpr const char* GetEventMethod = "server.getEvent";
  static constexpr const char* BaseInfoMethod = "server.baseinfo";

  explicit ServerSendMethods(IServerSendInterface* server) : _server(server) {}

  // "server.getEvent" with {"content": data}.
  engine::Task<std::vector<JsonObject>> SendEvent(const std::string& data);
  using TextMap = std::vector<std::pair<std::string, std::string>>;  // in its own order

  // "server.baseinfo" with the map's entries as strings (none: an empty object).
  engine::Task<std::vector<JsonObject>> SendBaseInfo(const std::optional<TextMap>& info);
  engine::Task<std::vector<JsonObject>> sendEvent(const std::string& data) { return SendEvent(data); }
  engine::Task<std::vector<JsonObject>> sendBaseInfo(const std::optional<TextMap>& info) {
    return SendBaseInfo(info);
  }

  // Fails with "Server not running" when it is not; no tools: logs "No connected clients" and
  // gives an empty list.
  engine::Task<std::vector<JsonObject>> SendToAllClients(const std::string& methodName, std::optional<JsonObject> data);
  // Never fails.
  engine::Task<JsonObject> SendPeer(ClientInfo client, std::string methodName, std::optional<JsonObject> data);

 private:
  static engine::Task<JsonObject> Answer(std::string clientId, engine::Task<JsonValue> request);

  IServerSendInterface* _server;
};

}  // namespace devtools
