#pragma once
// The methods the desktop tool may call on the app's client connection. Handlers registered
// before a connection exists are queued and installed when its peer attaches; one registered
// later goes onto the attached peer at once. This build registers none, so the tool's requests
// on that connection are answered "Method not found". The table and the peer are guarded by one
// lock: the connection attaches from its own thread.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "devtools/rpc/RpcInterfaces.h"

namespace devtools {

class PredefinedClientMethodsRegistry;

class ClientMethodRegistry {
 public:
  // A null peer is an RpcArgumentError naming "peer", a null callback one naming "callback".
  ClientMethodRegistry(std::shared_ptr<JsonRpcPeer> peer, IClientMethodHandlerCallback* callback);
  explicit ClientMethodRegistry(IClientMethodHandlerCallback* callback);

  // Empty name: "methodName required" (methodName); null handler: naming "callback".
  void RegisterCallback(const std::string& methodName, ClientMethodCallback callback);
  void AttachPeer(std::shared_ptr<JsonRpcPeer> peer);
  PredefinedClientMethodsRegistry CreatePredefinedRegistry();

 private:
  void Install(JsonRpcPeer& peer, const std::string& name, const ClientMethodCallback& callback);

  std::mutex _lock;
  std::shared_ptr<JsonRpcPeer> _peer;
  IClientMethodHandlerCallback* _callback;
  std::map<std::string, ClientMethodCallback> _handlers;
};

// The client methods this build defines on top of the registry: none yet.
class PredefinedClientMethodsRegistry {
 public:
  explicit PredefinedClientMethodsRegistry(ClientMethodRegistry& registry) : _registry(&registry) {}
  ClientMethodRegistry& Registry() const { return *_registry; }

 private:
  ClientMethodRegistry* _registry;
};

}  // namespace devtools
