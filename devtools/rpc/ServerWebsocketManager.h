#pragma once
// The app's side of the desktop tool's bridge (one per process): the app's own WebSocket server
// with the six methods the tool calls (app properties, remote configuration, account facts, an
// empty logcat, a placeholder download, an event emitter), the address it tells the tool and
// writes to "mavo/config/websocket/server_config.txt" in the data folder, the short description
// of the app sent to every tool that connects ("server.baseinfo"), and every analytics event
// line pushed to them ("server.getEvent").
//
// The bridge runs only in debug runs: `StartServer` refuses otherwise. Method bodies run on the
// main thread while the connection's worker waits (MainThreadExecutor::Invoke); a body that
// gives a task lets the worker go, and the answer goes out when the task completes. Tokens and
// credentials never leave the app whole: the account's push token and every property that
// holds a token, a secret or a credential are masked.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devtools/rpc/JsonValue.h"
#include "devtools/rpc/ValueStreams.h"
#include "engine/core/Task.h"

namespace devtools {

class ServerWebsocketManager {
 public:
  static constexpr const char* TAG = "ServerWebsocketManager";
  static constexpr const char* ServerConfigFile = "server_config.txt";
  using TextPairs = std::vector<std::pair<std::string, std::string>>;

  // Where each method's answer and the description come from; fixed when the manager is made.
  struct DataSources {
    std::function<engine::Task<JsonArray>()> onGetAppProperty;
    std::function<engine::Task<TextPairs>(bool force)> onGetRemoteConfig;
    std::function<TextPairs()> onGetAccountInfo;
    std::function<JsonArray()> onGetLogcat;
    std::function<JsonObject()> onDownloadFile;
    std::function<void(const std::string& eventName, const JsonObject& parameters)> onEventEmitter;
    std::function<TextPairs()> onGetBaseInfo;
  };

  static ServerWebsocketManager& Instance();
  // The framework's services: the property store, remote configuration, the account store, the
  // app description.
  static DataSources FrameworkSources();
  // Tests hand in their own sources.
  void SetDataSources(DataSources sources);

  enum class Listening {
    ToolOrLoopback,  // the interface that reaches the connected tool, else loopback
    LoopbackOnly,    // the panel's server
  };

  // Main thread. Registers the six methods, follows the client list and starts the server on a
  // port the system picks; on success reports the address. False when it did not start.
  bool StartServer(Listening listening = Listening::ToolOrLoopback);
  void StopServer();
  void disconnect() { StopServer(); }
  bool IsRunning() const;
  // Any thread: the line to every connected tool, without waiting; nothing while stopped.
  void SendLog(const std::string& message);
  // Main thread: the description to every connected tool, without waiting.
  void SendBaseInfo();

  // "abcd****wxyz" for a long secret, "****" for a short one.
  static std::string Mask(const std::string& secret);
  // The fixed analytics line (an ad load) the panel's log button sends.
  static const char* SampleLogLine();

  static void Reset();

 private:
  ServerWebsocketManager();
  void RegisterMethods();
  void SaveServerConfig();

  DataSources _sources;
  StreamSubscription _clientsSubscription;
  int _serverLog = 0;
};

// Hands every event line of the analytics recorder to `SendLog` (the app does this at start).
void RegisterAnalyticsLogStream();

}  // namespace devtools
