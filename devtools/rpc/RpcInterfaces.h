#pragma once
// What the method registries and senders need of the two WebSocket services, and the handler
// type both registries keep. Handlers take the request's "params" as a map (empty when absent or
// not an object) and give a value or a task, as peer handlers do.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/rpc/JsonRpcPeer.h"

namespace devtools {

using ClientMethodCallback = std::function<JsonRpcResult(const JsonObject& parameters)>;
using ServerMethodCallback = std::function<JsonRpcResult(const JsonObject& parameters)>;

// One tool connected to the app's server.
struct ClientInfo {
  std::string ClientId;  // never null: an absent id is ""
  std::shared_ptr<JsonRpcPeer> Peer;
  std::chrono::system_clock::time_point ConnectedAt;  // UTC
};

class IClientMethodHandlerCallback {
 public:
  virtual ~IClientMethodHandlerCallback() = default;
  virtual void OnLog(const std::string& message) = 0;
};

class IClientSendInterface {
 public:
  virtual ~IClientSendInterface() = default;
  virtual bool IsConnected() const = 0;
  virtual std::shared_ptr<JsonRpcPeer> Peer() const = 0;  // null without a connection
  virtual void Log(const std::string& message) = 0;
};

class IServerMethodHandlerCallback {
 public:
  virtual ~IServerMethodHandlerCallback() = default;
  virtual void OnLog(const std::string& message) = 0;
};

class IServerSendInterface {
 public:
  virtual ~IServerSendInterface() = default;
  virtual bool IsRunning() const = 0;
  virtual std::vector<ClientInfo> ConnectedClients() const = 0;
  virtual void Log(const std::string& message) = 0;
};

// A tool's answer as a map: an object as it is, null as {"status": "success"}, anything else
// as {"result": value}.
JsonObject NormalizeResult(const JsonValue& answer);

}  // namespace devtools
