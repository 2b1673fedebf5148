#pragma once
// The methods the desktop tool calls on the app's own server: every handler is installed on the
// peer of every connection, those there now and those that come later. Connections come and go
// on their own threads, so the handler table and the peer list are guarded by one lock.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devtools/rpc/RpcInterfaces.h"

namespace devtools {

class PredefinedServerMethodsRegistry;

class ServerMethodRegistry {
 public:
  // A null callback is an RpcArgumentError naming "callback".
  explicit ServerMethodRegistry(IServerMethodHandlerCallback* callback);

  // Empty name: "methodName required" (methodName); null handler: naming "callback".
  void RegisterCallback(const std::string& methodName, ServerMethodCallback callback);
  // Adds the connection's peer (once) and installs every handler on it. Null: naming "peer".
  void RegisterAllMethods(std::shared_ptr<JsonRpcPeer> peer, const std::string& clientId);
  // Only forgets the peer; null is ignored.
  void RemovePeer(const std::shared_ptr<JsonRpcPeer>& peer);
  PredefinedServerMethodsRegistry CreatePredefinedRegistry();
  std::size_t PeerCount() const;

 private:
  void Install(JsonRpcPeer& peer, const std::string& name, const ServerMethodCallback& callback);

  mutable std::mutex _lock;
  IServerMethodHandlerCallback* _callback;
  std::map<std::string, ServerMethodCallback> _handlers;
  std::vector<std::shared_ptr<JsonRpcPeer>> _peers;
};

// The six methods of the app bridge under their fixed names.
class PredefinedServerMethodsRegistry {
 public:
  static constexpr const char* AppProperty = "client.app.property";
  static constexpr const char* RemoteConfig = "client.remote.config";
  static constexpr const char* SendEventEmitter = "client.event.emitter";
  static constexpr const char* AccountInfo = "client.account.info";
  static constexpr const char* Logcat = "client.logcat";
  static constexpr const char* DownloadFile = "client.download.file";

  explicit PredefinedServerMethodsRegistry(ServerMethodRegistry& registry) : _registry(&registry) {}

  void RegisterAppProperty(ServerMethodCallback callback) { _registry->RegisterCallback(AppProperty, std::move(callback)); }
  void RegisterRemoteConfig(ServerMethodCallback callback) { _registry->RegisterCallback(RemoteConfig, std::move(callback)); }
  void RegisterSendEventEmitter(ServerMethodCallback callback) {
    _registry->RegisterCallback(SendEventEmitter, std::move(callback));
  }
  void RegisterAccountInfo(ServerMethodCallback callback) { _registry->RegisterCallback(AccountInfo, std::move(callback)); }
  void RegisterLogcat(ServerMethodCallback callback) { _registry->RegisterCallback(Logcat, std::move(callback)); }
  void RegisterDownloadFile(ServerMethodCallback callback) { _registry->RegisterCallback(DownloadFile, std::move(callback)); }

  void registerAppProperty(ServerMethodCallback callback) { RegisterAppProperty(std::move(callback)); }
  void registerRemoteConfig(ServerMethodCallback callback) { RegisterRemoteConfig(std::move(callback)); }
  void registerSendEventEmitter(ServerMethodCallback callback) { RegisterSendEventEmitter(std::move(callback)); }
  void registerAccountInfo(ServerMethodCallback callback) { RegisterAccountInfo(std::move(callback)); }
  void registerLogcat(ServerMethodCallback callback) { RegisterLogcat(std::move(callback)); }
  void registerDownloadFile(ServerMethodCallback callback) { RegisterDownloadFile(std::move(callback)); }

 private:
  ServerMethodRegistry* _registry;
};

}  // namespace devtools
