/*
 * Matches a table of named handlers with a list of peers from both sides: a new handler goes to
 * every listed peer, and a new peer gets every handler in the table. Both paths store and install
 * under the same lock, so a handler and a peer that arrive together still meet.
 */
#include "devtools/rpc/ServerMethodRegistry.h"

#include <algorithm>
#include <exception>

#include "devtools/rpc/RpcArgumentError.h"

namespace devtools {

ServerMethodRegistry::ServerMethodRegistry(IServerMethodHandlerCallback* callback) : _callback(callback) {
  if (!_callback) throw RpcArgumentError::Null("callback");
}

void ServerMethodRegistry::Install(JsonRpcPeer& peer, const std::string& name, const ServerMethodCallback& callback) {
  IServerMethodHandlerCallback* log = _callback;
  // The wrapper holds copies of the name and handler and the bare log pointer, so the log target
  // must outlive every peer that keeps it.
  peer.RegisterMethod(name, [name, callback, log](const JsonRpcParameters& parameters) -> JsonRpcResult {
    try {
      JsonRpcResult result = callback(parameters.AsDictionary());
      // Logged when the handler returns; a task inside the result may still be pending.
      log->OnLog("Server method handled: " + name);
      return result;
    } catch (const std::exception& e) {
      log->OnLog("Server method failed: " + name + " - " + e.what());
      throw;
    }
  });
}

void ServerMethodRegistry::RegisterCallback(const std::string& methodName, ServerMethodCallback callback) {
  if (methodName.empty()) throw RpcArgumentError("methodName required", "methodName");
  if (!callback) throw RpcArgumentError::Null("callback");
  std::lock_guard lock(_lock);
  // A name registered again replaces the earlier handler.
  _handlers[methodName] = callback;
  for (const auto& peer : _peers) Install(*peer, methodName, callback);
}

void ServerMethodRegistry::RegisterAllMethods(std::shared_ptr<JsonRpcPeer> peer, const std::string& clientId) {
  if (!peer) throw RpcArgumentError::Null("peer");
  if (!clientId.empty()) _callback->OnLog("Register methods for client: " + clientId);
  std::lock_guard lock(_lock);
  // A peer passed twice is listed once, but its handlers are installed again.
  if (std::find(_peers.begin(), _peers.end(), peer) == _peers.end()) _peers.push_back(peer);
  for (const auto& [name, callback] : _handlers) Install(*peer, name, callback);
}

void ServerMethodRegistry::RemovePeer(const std::shared_ptr<JsonRpcPeer>& peer) {
  if (!peer) return;
  std::lock_guard lock(_lock);
  std::erase(_peers, peer);
}

std::size_t ServerMethodRegistry::PeerCount() const {
  std::lock_guard lock(_lock);
  return _peers.size();
}

PredefinedServerMethodsRegistry ServerMethodRegistry::CreatePredefinedRegistry() {
  return PredefinedServerMethodsRegistry(*this);
}

}  // namespace devtools
