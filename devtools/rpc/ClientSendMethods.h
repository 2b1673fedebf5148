#pragma once
// Calls of methods on the desktop tool over the app's client connection: one peer request with
// the given time-out, its answer normalised to a map (NormalizeResult).
#include <optional>
#include <string>

#include "devtools/rpc/RpcInterfaces.h"
#include "engine/core/Task.h"

namespace devtools {

class ClientSendMethods {
 public:
  explicit ClientSendMethods(IClientSendInterface* client) : _client(client) {}

  // Fails at once with "Not connected to server" without a connection; otherwise with the peer's
  // failure (time-out, error answer, closed connection). No data sends an empty object; a
  // time-out of 0 seconds waits for ever.
  engine::Task<JsonObject> SendMethod(const std::string& methodName, std::optional<JsonObject> data, int timeoutSeconds);
  engine::Task<JsonObject> Custom(const std::string& methodName, std::optional<JsonObject> data) {
    return SendMethod(methodName, std::move(data), 10);
  }

 private:
  IClientSendInterface* _client;
};

}  // namespace devtools
