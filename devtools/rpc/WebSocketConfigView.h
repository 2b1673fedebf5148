#pragma once
// The small panel of the desktop tool's server: its state (running or stopped, the connected
// tools, the address and the port) and three buttons: start or stop the server, send a sample
// event line, send the app's description. While enabled it follows the server's running and
// client-list streams (their values are handed to the main thread); disabled, it lets go.
// Developer-facing, so its texts are English in every language.
#include "devtools/rpc/ValueStreams.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace devtools {

class WebSocketConfigView : public engine::Behaviour<WebSocketConfigView> {
 public:
  engine::Ref<engine::Text> statusText, clientsText, addressText, portText, actionLabel;
  engine::Ref<engine::Button> actionButton, logButton, propertyButton;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // The action button: stops a running server, else starts one on loopback.
  void OnActionClicked();

 private:
  void ShowRunning(bool running);
  void ShowClients(std::size_t count);

  StreamSubscription _running, _clients;
  bool _wired = false;
};

}  // namespace devtools
