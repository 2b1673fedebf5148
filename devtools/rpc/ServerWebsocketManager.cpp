/*
 * Ties the app's WebSocket server to the framework: it answers a tool's requests from a
 * replaceable set of source functions and pushes base info and log lines to the connected tools.
 * StartServer registers the handlers, watches the client list, starts the server and then makes
 * its address known. A request arrives on a worker, crosses to the main thread where the sources
 * are read, and goes back as a value or a task. The sources have no lock, so code that reads or
 * replaces them belongs on the main thread.
 */
#include "devtools/rpc/ServerWebsocketManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/RpcWorkers.h"
#include "devtools/rpc/ServerMethodRegistry.h"
#include "devtools/rpc/WebSocketLibrary.h"
#include "devtools/rpc/WebsocketClientService.h"
#include "devtools/rpc/WebsocketServerService.h"
#include "engine/core/AwaitedWork.h"
#include "engine/core/Engine.h"
#include "engine/core/FlushRegistry.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/runtime/MainThreadExecutor.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyProtection.h"

namespace devtools {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::MainThreadExecutor;

// Initialising the constant is what registers the hook; its value is not read.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ServerWebsocketManager::Reset(); });
// The last event lines of a run reach the tool before the app ends.
[[maybe_unused]] const bool kFlushRegistered =
    engine::FlushRegistry::Register([] { websocket::FlushWrites(std::chrono::milliseconds(2000)); });

// The second search runs backwards, and base() turns its result into the position just after the
// last non-space character. " 8080 " becomes "8080", and a blank text is already empty after the
// first erase.
std::string Trim(std::string text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

std::string Lower(std::string text) {
  // The cast matters because tolower is undefined for a negative char, which a byte above 127 can
  // be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "force": absent or null is false; a boolean, a number (non-zero), or the text "true"/"false".
bool ReadForce(const JsonObject& parameters) {
  const JsonValue* force = parameters.Find("force");
  if (!force || force->IsNull()) return false;
  if (force->IsBool()) return force->AsBool();
  if (force->IsNumber()) return force->AsDouble() != 0;
  if (force->IsString()) {
    // " TRUE " counts as true, but the text "1" is refused although the number 1 is accepted.
    const std::string text = Lower(Trim(force->AsString()));
    if (text == "true") return true;
    if (text == "false") return false;
    throw std::invalid_argument("String '" + force->AsString() + "' was not recognized as a valid Boolean.");
  }
  throw std::invalid_argument("\"force\" is not a boolean: " + force->Text());
}

JsonObject ToObject(const ServerWebsocketManager::TextPairs& pairs) {
  JsonObject object;
  for (const auto& [key, value] : pairs) object.Set(key, value);
  return object;
}

// These two await a typed list and wrap it as the JSON value a handler's task must give; a failure
// of the inner task passes through the co_await to the request.
engine::Task<JsonValue> ArrayValue(engine::Task<JsonArray> task) { co_return JsonValue(co_await task); }
engine::Task<JsonValue> ObjectValue(engine::Task<ServerWebsocketManager::TextPairs> task) {
  co_return JsonValue(ToObject(co_await task));
}

// Either the property is marked as protected or its name contains one of the words in any letter
// case, so "RefreshToken" matches. The match is on a part of the name, which masks too much sooner
// than too little.
bool HoldsSecret(const mavo::sdk::framework::storage::PropertyKey& key) {
  if (mavo::sdk::framework::storage::PropertyProtection::IsProtected(key)) return true;
  const std::string name = Lower(key.Key());
  for (const char* word : {"token", "secret", "credential", "password"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

engine::Task<JsonArray> LoadAppProperties() {
  using mavo::sdk::framework::storage::AppProperty;
  JsonArray properties;
  // Before the store is initialised the answer is an empty list, and Instance() is not touched.
  if (!AppProperty::IsInitialized()) co_return properties;
  const auto bundle = co_await AppProperty::Instance().LoadAllProperties();
  // Each property becomes its own one-entry object, so the array keeps the bundle's order.
  for (const auto& [key, text] : bundle)
    properties.push_back(JsonObject{{key.Key(), HoldsSecret(key) ? ServerWebsocketManager::Mask(text) : text}});
  co_return properties;
}

engine::Task<ServerWebsocketManager::TextPairs> LoadRemoteConfig(bool force) {
  using mavo::sdk::framework::core::firebase::remoteconfig::RemoteConfigManager;
  // The fetch is awaited before the data is read, so a forced request does not answer with what
  // was there before the fetch ended. If the fetch throws, the request fails.
  if (force) co_await RemoteConfigManager::Instance().ForceFetch();
  const auto all = RemoteConfigManager::Instance().AllData();
  co_return ServerWebsocketManager::TextPairs(all.begin(), all.end());
}

// The analytics line the panel's log button sends.
constexpr const char* kSampleLine =
    "00:00:00.000 [EVENT] <F-----> ad_load {\"ad_type\":\"interstitial\",\"placement\":\"level_end\","
    "\"network\":\"TestNetwork\",\"latency_ms\":840,\"success\":true}";

}  // namespace

ServerWebsocketManager::ServerWebsocketManager() : _sources(FrameworkSources()) {}

ServerWebsocketManager& ServerWebsocketManager::Instance() {
  static ServerWebsocketManager instance;  // made once, whichever thread comes first
  return instance;
}

const char* ServerWebsocketManager::SampleLogLine() { return kSampleLine; }

std::string ServerWebsocketManager::Mask(const std::string& secret) {
  // Up to 12 characters nothing is shown, since four at each end would give away most of a short
  // secret. With 13, "abcdefghijklm" gives "abcd****jklm" and hides five. The fixed four stars
  // also keep the real length out of the result.
  if (secret.size() <= 12) return "****";
  return secret.substr(0, 4) + "****" + secret.substr(secret.size() - 4);
}

ServerWebsocketManager::DataSources ServerWebsocketManager::FrameworkSources() {
  DataSources sources;
  sources.onGetAppProperty = [] { return LoadAppProperties(); };
  sources.onGetRemoteConfig = [](bool force) { return LoadRemoteConfig(force); };
  sources.onGetAccountInfo = [] {
    TextPairs rows = mavo::sdk::framework::AccountDataStore::Instance().ToKvData();
    // Masks the rows in this local list only; the label is compared in lower case, so "Token" and
    // "TOKEN" both match.
    for (auto& [label, value] : rows)
      if (Lower(label).find("token") != std::string::npos) value = Mask(value);
    return rows;
  };
  sources.onGetLogcat = [] { return JsonArray{}; };
  sources.onDownloadFile = [] { return JsonObject{{"fileName", "empty"}, {"data", ""}, {"size", 0}}; };
  sources.onEventEmitter = [](const std::string& eventName, const JsonObject&) {
    Log::D("EventEmitter: " + eventName, TAG);
  };
  sources.onGetBaseInfo = [] {
    TextPairs info;
    // Without a core instance the list stays empty, and SendBaseInfo then sends an empty object.
    if (const auto* root = mavo::sdk::framework::RevaRuvCore::Instance()) {
      info.emplace_back("sdkVersion", root->Details().AppId());  // the application id, not a version
      info.emplace_back("appName", root->AppName());
    }
    return info;
  };
  return sources;
}

// Replaces the whole set, so a function left unset makes its handler answer with an empty value.
// The handlers look the functions up at each call, so new ones count without registering again.
void ServerWebsocketManager::SetDataSources(DataSources sources) { _sources = std::move(sources); }

bool ServerWebsocketManager::IsRunning() const { return WebsocketServerService::Instance().IsRunning(); }

// The handlers capture this and live on in the server's registry, which works because the manager
// is a static that is made once. Registering again puts new handlers in place of the old under the
// same names.
void ServerWebsocketManager::RegisterMethods() {
  WebsocketServerService& server = WebsocketServerService::Instance();
  PredefinedServerMethodsRegistry methods = server.RegisterMethods();
  // Each body on the main thread; the connection's worker waits for it.
  const auto onMain = [](std::function<JsonRpcResult()> body) {
    return [body](const JsonObject&) -> JsonRpcResult { return MainThreadExecutor::Invoke(body); };
  };
  methods.RegisterAppProperty([this](const JsonObject& parameters) -> JsonRpcResult {
    // The body may use the parameters by reference only because Invoke waits until it has run;
    // posting it without waiting would leave the reference dangling.
    return MainThreadExecutor::Invoke([&]() -> JsonRpcResult {
      Log::D("App property received: " + MiniJson::Serialize(JsonValue(parameters)), TAG);
      if (!_sources.onGetAppProperty) return JsonRpcResult(JsonValue(JsonArray{}));
      // Only the call to the source runs inside Invoke. The task it gives may still be pending
      // when Invoke returns, so a slow load need not hold the main thread or the worker.
      return JsonRpcResult(ArrayValue(_sources.onGetAppProperty()));
    });
  });
  methods.RegisterRemoteConfig([this](const JsonObject& parameters) -> JsonRpcResult {
    return MainThreadExecutor::Invoke([&]() -> JsonRpcResult {
      Log::D("Remote config received", TAG);
      // Read before the source is checked, so a malformed "force" fails the request even when no
      // source is set.
      const bool force = ReadForce(parameters);
      if (!_sources.onGetRemoteConfig) return JsonRpcResult(JsonValue(JsonObject{}));
      return JsonRpcResult(ObjectValue(_sources.onGetRemoteConfig(force)));
    });
  });
  methods.RegisterAccountInfo(onMain([this]() -> JsonRpcResult {
    Log::D("Account info received", TAG);
    return JsonRpcResult(JsonValue(_sources.onGetAccountInfo ? ToObject(_sources.onGetAccountInfo()) : JsonObject{}));
  }));
  methods.RegisterLogcat(onMain([this]() -> JsonRpcResult {
    Log::D("Logcat received", TAG);
    return JsonRpcResult(JsonValue(_sources.onGetLogcat ? _sources.onGetLogcat() : JsonArray{}));
  }));
  methods.RegisterDownloadFile(onMain([this]() -> JsonRpcResult {
    Log::D("Download file received", TAG);
    return JsonRpcResult(JsonValue(_sources.onDownloadFile ? _sources.onDownloadFile() : JsonObject{}));
  }));
  methods.RegisterSendEventEmitter([this](const JsonObject& parameters) -> JsonRpcResult {
    return MainThreadExecutor::Invoke([&]() -> JsonRpcResult {
      Log::D("Send event emitter received", TAG);
      const JsonValue* name = parameters.Find("eventName");
      const JsonValue* params = parameters.Find("params");
      // An absent or null name becomes an empty string and anything but an object becomes empty
      // parameters; the emitter is still called in both cases.
      const std::string eventName = name && !name->IsNull() ? name->Text() : std::string();
      const JsonObject eventParams = params && params->IsObject() ? params->AsObject() : JsonObject{};
      if (_sources.onEventEmitter) _sources.onEventEmitter(eventName, eventParams);
      return JsonRpcResult(JsonValue());
    });
  });
}

// Returns false in a run that is not a debug run, before anything is registered. The handlers and
// the subscription are in place before the server starts, so the first tool to connect already
// finds them.
bool ServerWebsocketManager::StartServer(Listening listening) {
  if (!LegacySDKProxy::IsDebug()) {
    Log::W("The desktop tool's server runs only in debug runs", TAG);
    return false;
  }
  WebsocketServerService& server = WebsocketServerService::Instance();
  RegisterMethods();
  // Dropped before subscribing again, so a second start does not send the base info twice for each
  // change.
  _clientsSubscription.Dispose();
  _clientsSubscription = server.connectedClientsStream().Subscribe([](const std::vector<ClientInfo>& clients) {
    // An empty list leaves nobody to tell. Any other list sends the base info to all the tools, so
    // one already connected gets it again when a second one joins.
    if (clients.empty()) return;
    // Posted because SendBaseInfo reads the sources, whichever thread reports the change. Without
    // a live engine nothing is sent.
    if (engine::Engine* live = engine::Engine::TryCurrent())
      live->PostToMain([] { ServerWebsocketManager::Instance().SendBaseInfo(); });
  });
  // Zero means no handler has been added yet, which keeps repeated starts from logging each line
  // twice.
  if (_serverLog == 0)
    _serverLog = server.OnLogEvent.Add([](const std::string& line) { Log::D("[WebsocketServerService] " + line, TAG); });
  bool started = false;
  try {
    // An exception leaves started false, so both kinds of failure end in the same result line and
    // return value.
    started = server.StartServer(0, 8080, 100, "/", listening == Listening::LoopbackOnly);
  } catch (const std::exception& e) {
    Log::E(std::string("StartServer failed: ") + e.what(), TAG);
  }
  Log::D(std::string("启动websocket服务器结果是:") + (started ? "True" : "False"), TAG);
  // Comes after the start because the address is asked of the server itself.
  if (started) SaveServerConfig();
  return started;
}

// Leaves the subscription and the log handler in place; the next StartServer renews the first and
// keeps the second.
void ServerWebsocketManager::StopServer() { WebsocketServerService::Instance().Stop(); }

// Passes the address on in two ways: as a message to the tool the app's client is connected to, if
// there is one, and as a file. A failure here is only logged, so StartServer still reports the
// server as started.
void ServerWebsocketManager::SaveServerConfig() {
  WebsocketServerService& server = WebsocketServerService::Instance();
  const std::string ip = Trim(server.localIP());
  const std::string port = Trim(server.port());
  if (ip.empty() || port.empty()) return;
  const std::string address = ip + ":" + port;
  try {
    if (WebsocketClientService::Instance().IsConnected()) {
      // Not awaited. A headless lockstep run holds its frames until the tool has answered (it
      // connects back first), so what the app does next reaches it. Sent from a worker, so the
      // answer completes there and not in a frame that waits for it.
      engine::AwaitedWork::Ticket ticket;
      // The ticket is taken here and not in the job, so no frame can slip by between the posting
      // and the moment a worker picks it up.
      if (engine::Engine* live = engine::Engine::TryCurrent())
        ticket = live->Awaited().Begin("desktop tool: the server's address");
      // The job outlives this call, so it holds its own copies of the address and the ticket.
      RpcWorkers::Post([address, ticket]() mutable {
        engine::Task<JsonObject> told = WebsocketClientService::Instance().SendMethods().SendMethod(
            "mavo_server_ip_port", JsonObject{{"data", address}}, 10);
        told.OnCompleted([ticket]() mutable { ticket.End(); });
      });
    }
    const std::filesystem::path folder = engine::Paths::PersistentDataPath() / "mavo" / "config" / "websocket";
    std::string error;
    // A failed step is thrown to reach the one catch below, and a folder that cannot be made stops
    // the write.
    if (!engine::FileSystem::CreateDirectories(folder, &error)) throw std::runtime_error(error);
    if (!engine::FileSystem::WriteFileAtomic(folder / ServerConfigFile, address, &error)) throw std::runtime_error(error);
  } catch (const std::exception& e) {
    Log::E(std::string("Write server config error: ") + e.what(), TAG);
  }
}

// Reads the sources, so it belongs on the main thread. The answers of the tools are dropped.
void ServerWebsocketManager::SendBaseInfo() {
  const TextPairs info = _sources.onGetBaseInfo ? _sources.onGetBaseInfo() : TextPairs{};
  WebsocketServerService& server = WebsocketServerService::Instance();
  if (!server.IsRunning()) return;
  (void)server.SendMethods().SendBaseInfo(info);
}

void ServerWebsocketManager::SendLog(const std::string& message) {
  WebsocketServerService& server = WebsocketServerService::Instance();
  // Checked first so that lines logged while no server runs are dropped quietly and not reported
  // as failures one by one.
  if (!server.IsRunning()) return;
  const engine::Task<std::vector<JsonObject>> sent = server.SendMethods().SendEvent(message);
  // Fails only when the server stopped meanwhile; each tool's own failure is in its answer map.
  if (sent.IsFaulted()) {
    // Result() rethrows the stored exception, which is how its text is reached.
    try {
      (void)sent.Result();
    } catch (const std::exception& e) {
      Log::E(std::string("SendLog failed: ") + e.what(), TAG);
    }
  }
}

void ServerWebsocketManager::Reset() {
  // Makes the manager if it does not exist yet. The server is not stopped here; only the manager's
  // own state goes back to its start.
  ServerWebsocketManager& manager = Instance();
  manager._clientsSubscription.Dispose();
  manager._serverLog = 0;  // the service's own reset drops the handler
  manager._sources = FrameworkSources();
}

// Can be called before the server starts, since SendLog drops each line until it runs.
void RegisterAnalyticsLogStream() {
  mavo::sdk::framework::AnalyticsRecorder::SetLineSink(
      [](const std::string& line) { ServerWebsocketManager::Instance().SendLog(line); });
}

}  // namespace devtools
