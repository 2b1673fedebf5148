/*
 * Keeps the handlers by name and puts each on a JSON-RPC peer, wrapped so that its outcome is
 * logged. The table outlives any one peer, so attaching another installs the same handlers again.
 */
#include "devtools/rpc/ClientMethodRegistry.h"

#include <exception>

#include "devtools/rpc/RpcArgumentError.h"

namespace devtools {

ClientMethodRegistry::ClientMethodRegistry(std::shared_ptr<JsonRpcPeer> peer, IClientMethodHandlerCallback* callback)
    : _peer(std::move(peer)), _callback(callback) {
  if (!_peer) throw RpcArgumentError::Null("peer");
  if (!_callback) throw RpcArgumentError::Null("callback");
}

ClientMethodRegistry::ClientMethodRegistry(IClientMethodHandlerCallback* callback) : _callback(callback) {
  if (!_callback) throw RpcArgumentError::Null("callback");
}

void ClientMethodRegistry::Install(JsonRpcPeer& peer, const std::string& name, const ClientMethodCallback& callback) {
  // The wrapper holds the bare pointer, not the registry, so the log object must outlive the
  // peer's use of the method.
  IClientMethodHandlerCallback* log = _callback;
  peer.RegisterMethod(name, [name, callback, log](const JsonRpcParameters& parameters) -> JsonRpcResult {
    try {
      JsonRpcResult result = callback(parameters.AsDictionary());
      log->OnLog("Client method handled: " + name);
      return result;
    } catch (const std::exception& e) {
      log->OnLog("Client method failed: " + name + " - " + e.what());
      // Rethrown after logging so the peer learns of the failure too.
      throw;
    }
  });
}

void ClientMethodRegistry::RegisterCallback(const std::string& methodName, ClientMethodCallback callback) {
  if (methodName.empty()) throw RpcArgumentError("methodName required", "methodName");
  if (!callback) throw RpcArgumentError::Null("callback");
  bool queued = false;
  {
    // Storing and installing share one lock, so an AttachPeer at the same moment cannot miss this
    // handler. A name registered twice keeps the later one.
    std::lock_guard lock(_lock);
    _handlers[methodName] = callback;
    if (_peer) {
      Install(*_peer, methodName, callback);
    } else {
      queued = true;
    }
  }
  // Logged after the lock is released, so the callback may use the registry itself.
  if (queued) _callback->OnLog("Queued client method: " + methodName);
}

void ClientMethodRegistry::AttachPeer(std::shared_ptr<JsonRpcPeer> peer) {
  if (!peer) throw RpcArgumentError::Null("peer");
  std::lock_guard lock(_lock);
  _peer = std::move(peer);
  for (const auto& [name, callback] : _handlers) Install(*_peer, name, callback);
}

PredefinedClientMethodsRegistry ClientMethodRegistry::CreatePredefinedRegistry() {
  return PredefinedClientMethodsRegistry(*this);
}

}  // namespace devtools
