#pragma once
// The two developer-tool starts of the framework's start step, registered from above the
// framework: the WebSocket client bridge to a desktop tool and the diagnostics panel. A build
// without the developer tools leaves them empty and the start step says so and goes on.
#include <functional>

namespace mavo::sdk::framework {

class DeveloperTools {
 public:
  using Start = std::function<void()>;

  static void RegisterWebsocketStart(Start start);
  static void RegisterAssistantStart(Start start);
  static Start WebsocketStart();
  static Start AssistantStart();
};

}  // namespace mavo::sdk::framework
