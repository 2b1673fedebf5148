/*
 * Turns the launch extras of a debug run into a connection to the desktop tool and ties the life
 * of the app's own server to it. Initialize reads the extras and hands host and port to
 * ConnectToPc, which hooks its handlers to WebsocketClientService before it dials. Two paths lead
 * back through the main thread's queue: the end of the attempt reaches ConnectEnded, which starts
 * the server on success, and a status value of false stops it. Reset forgets the subscription and
 * the handler ids, so a later ConnectToPc hooks up afresh.
 */
#include "devtools/rpc/ClientWebsocketManager.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "devtools/rpc/ServerWebsocketManager.h"
#include "devtools/rpc/WebSocketConfigViewInstaller.h"
#include "devtools/rpc/WebsocketClientService.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"
#include "framework/core/runtime/MainThreadExecutor.h"
#include "framework/core/settings/LaunchArgsService.h"
#include "framework/core/settings/MavoSettings.h"

namespace devtools {
namespace {

using mavo::sdk::framework::LaunchArgsService;
using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::MainThreadExecutor;
using mavo::sdk::framework::MavoSettings;

// Registers Reset during static initialisation; the constant exists for that side effect and is
// not read in this source, hence maybe_unused.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ClientWebsocketManager::Reset(); });

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Starts with one empty part, so the result always has one part more than there are separators:
// "pc:9000" gives "pc" and "9000", an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// For a finished task: one still running would also read as "RanToCompletion", as only failure and
// cancellation are tested.
const char* StatusName(const engine::Task<bool>& task) {
  if (task.IsFaulted()) return "Faulted";
  if (task.IsCanceled()) return "Canceled";
  return "RanToCompletion";
}

}  // namespace

ClientWebsocketManager& ClientWebsocketManager::Instance() {
  static ClientWebsocketManager instance;
  return instance;
}

void ClientWebsocketManager::Initialize() {
  // Set before the debug check, so IsInitialized is true after a release run's early return too.
  _initialized = true;
  if (!LegacySDKProxy::IsDebug()) {
    Log::D("The desktop tool's bridge runs only in debug runs", TAG);
    return;
  }
  const std::optional<std::string> address = LaunchArgsService::GetString("mavo_ws_client_ip_port");
  const std::optional<bool> debug = LaunchArgsService::GetBool("mavo_debug");
  Log::D("取值结果=== " + address.value_or("") + " debug==" + (debug ? BoolText(*debug) : ""), TAG);
  if (address && !address->empty()) {
    const std::vector<std::string> parts = Split(*address, ':');
    if (parts.size() == 2) ConnectToPc(parts[0], parts[1]);  // an IPv6 address is not used
  }
  // An absent extra leaves the stored debug mode as it is; an explicit false switches it off.
  if (debug) {
    MavoSettings::Instance().DebugMode.Set(*debug);
    Log::D(std::string("debug = ") + BoolText(*debug), TAG);
  }
  // The server's panel, for a developer who asks for it.
  if (LaunchArgsService::GetBool(PanelExtra).value_or(false)) WebSocketConfigViewInstaller::Install();
}

void ClientWebsocketManager::ConnectToPc(const std::string& host, const std::string& port) {
  Log::D("[ClientWebsocketManager] 尝试连接 PC，host=" + host + ", port=" + port, TAG);
  WebsocketClientService& client = WebsocketClientService::Instance();
  // An id of 0 means not hooked up yet. The test keeps a second ConnectToPc from adding the
  // handler again, which would log each line twice.
  if (_logForward == 0)
    _logForward = client.OnLogEvent.Add([](const std::string& line) { Log::D("[WebsocketClientService] " + line, TAG); });
  if (_changeForward == 0)
    _changeForward = client.OnConnectionChanged.Add([](bool connected) {
      Log::D(std::string("[WebsocketClientService] ConnectionChanged: ") + BoolText(connected), TAG);
    });
  // A lost tool connection ends the app's server (handed to the main thread first).
  _status.Dispose();
  _status = client.connectionStatusStream().Subscribe([](const bool& connected) {
    MainThreadExecutor::RunOnMainThread(
        [](bool up) {
          if (!up) ServerWebsocketManager::Instance().StopServer();
        },
        connected);
  });
  const std::string url = "ws://" + host + ":" + port;
  Log::D("[ClientWebsocketManager] 构造的 websocket url = " + url, TAG);
  const engine::Task<bool> attempt = client.ConnectAsync(url, WebsocketClientService::DefaultConnectTimeoutMs);
  // Always through the main thread's queue, even when the attempt is over already: the status
  // value handed over above (false) must stop nothing after a server has started.
  attempt.OnCompleted([attempt] { MainThreadExecutor::RunOnMainThread(&ClientWebsocketManager::ConnectEnded, attempt); });
}

void ClientWebsocketManager::ConnectEnded(engine::Task<bool> attempt) {
  // An attempt that completes with false counts as failed too. IsSucceeded comes first because
  // Result rethrows the failure of a faulted task.
  const bool succeeded = attempt.IsSucceeded() && attempt.Result();
  Log::D(std::string("[ClientWebsocketManager] connect(url) 结束，Status=") + StatusName(attempt) +
             ", Result=" + (attempt.IsSucceeded() ? BoolText(attempt.Result()) : "False") +
             ", Faulted=" + BoolText(attempt.IsFaulted()) + ", Canceled=" + BoolText(attempt.IsCanceled()),
         TAG);
  // Result is called only to rethrow the stored failure, so that its text can be logged.
  if (attempt.IsFaulted()) {
    try {
      (void)attempt.Result();
    } catch (const std::exception& e) {
      Log::E(std::string("[ClientWebsocketManager] connect(url) 抛异常: ") + e.what(), TAG);
    }
  }
  if (succeeded) {
    Log::D("[ClientWebsocketManager] WebSocket 连接成功，开始启动 websocket 服务器", TAG);
    ServerWebsocketManager::Instance().StartServer();
  } else {
    Log::E("[ClientWebsocketManager] WebSocket 连接失败，进入 else 分支", TAG);
  }
}

void ClientWebsocketManager::Reset() {
  ClientWebsocketManager& manager = Instance();
  manager._initialized = false;
  manager._status.Dispose();
  manager._logForward = 0;  // the client service's reset drops the handlers
  manager._changeForward = 0;
}

}  // namespace devtools
