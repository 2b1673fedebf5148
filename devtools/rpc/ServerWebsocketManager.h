#pragma once
// The app's WebSocket service for the desktop tool: while it runs, each line handed to `SendLog`
// goes to the connected tool as a log event. No desktop service runs in this build unless one is
// started with a sender; until then `SendLog` sends nothing. A failing send is logged, never raised.
#include <functional>
#include <mutex>
#include <string>

namespace devtools {

class ServerWebsocketManager {
 public:
  // Sends one event (name, payload) to the connected tool; may throw.
  using Sender = std::function<void(const std::string& event, const std::string& payload)>;
  static constexpr const char* LogEvent = "log";

  static ServerWebsocketManager& Instance();

  void Start(Sender sender);
  void Stop();
  bool IsRunning() const;
  void SendLog(const std::string& line);

 private:
  mutable std::mutex _mutex;
  Sender _sender;
};

// Hands every event line of the analytics recorder to `SendLog` (the app does this at start).
void RegisterAnalyticsLogStream();

}  // namespace devtools
