/*
 * Connects the panel's buttons to the server manager and shows the server's state. A click only
 * asks for a change: the texts are rewritten when the service's streams report it, not from what
 * StartServer returns. Stream values may arrive on another thread, so they pass through OnMain
 * before they touch a text.
 */
#include "devtools/rpc/WebSocketConfigView.h"

#include <string>
#include <vector>

#include "devtools/rpc/ServerWebsocketManager.h"
#include "devtools/rpc/WebsocketServerService.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/log/Log.h"

namespace devtools {
namespace {

// Hands `show` to the main thread for the view, if it still exists then.
template <class Show>
void OnMain(engine::Ref<WebSocketConfigView> view, Show show) {
  // With no engine running the update is dropped, since there is no main thread to post to.
  if (engine::Engine* live = engine::Engine::TryCurrent())
    live->PostToMain([view, show] {
      if (WebSocketConfigView* alive = view.Get()) show(*alive);
    });
}

}  // namespace

void WebSocketConfigView::Start() {
  // A second pass would add the listeners again, and one click would then start the server and
  // stop it at once.
  if (_wired) return;
  _wired = true;
  engine::Ref<WebSocketConfigView> self(this);
  if (engine::Button* action = actionButton.Get()) action->onClick.AddListener([self] {
    if (WebSocketConfigView* view = self.Get()) view->OnActionClicked();
  });
  if (engine::Button* log = logButton.Get())
    log->onClick.AddListener([] { ServerWebsocketManager::Instance().SendLog(ServerWebsocketManager::SampleLogLine()); });
  if (engine::Button* property = propertyButton.Get())
    property->onClick.AddListener([] { ServerWebsocketManager::Instance().SendBaseInfo(); });
}

void WebSocketConfigView::OnEnable() {
  WebsocketServerService& server = WebsocketServerService::Instance();
  engine::Ref<WebSocketConfigView> self(this);
  // Subscribing hands over the current value at once, so a panel that was disabled for a while
  // catches up when it is enabled.
  _running = server.isRunningStream().Subscribe([self](const bool& running) {
    OnMain(self, [running](WebSocketConfigView& view) { view.ShowRunning(running); });
  });
  _clients = server.connectedClientsStream().Subscribe([self](const std::vector<ClientInfo>& clients) {
    // Only the count is taken to the main thread; the list is a reference that belongs to the
    // emitting call.
    const std::size_t count = clients.size();
    OnMain(self, [count](WebSocketConfigView& view) { view.ShowClients(count); });
  });
}

void WebSocketConfigView::OnDisable() {
  // Stops new values only: an update already posted still reaches the view if it exists.
  _running.Dispose();
  _clients.Dispose();
}

void WebSocketConfigView::OnActionClicked() {
  mavo::sdk::framework::Log::D("start server click", ServerWebsocketManager::TAG);
  ServerWebsocketManager& manager = ServerWebsocketManager::Instance();
  if (manager.IsRunning()) {
    manager.StopServer();
  } else {
    manager.StartServer(ServerWebsocketManager::Listening::LoopbackOnly);
  }
}

void WebSocketConfigView::ShowRunning(bool running) {
  WebsocketServerService& server = WebsocketServerService::Instance();
  // Read when the text is drawn, not carried with the flag. A running server whose address is
  // still empty shows "IP: -".
  const std::string ip = server.localIP(), port = server.port();
  if (engine::Text* text = statusText.Get()) text->text = running ? "Server running" : "Server stopped";
  if (engine::Text* text = addressText.Get()) text->text = "IP: " + (running && !ip.empty() ? ip : std::string("-"));
  if (engine::Text* text = portText.Get()) text->text = "Port: " + (running && !port.empty() ? port : std::string("-"));
  if (engine::Text* text = actionLabel.Get()) text->text = running ? "Stop Server" : "Start Server";
}

void WebSocketConfigView::ShowClients(std::size_t count) {
  if (engine::Text* text = clientsText.Get()) text->text = "Connected clients: " + std::to_string(count);
}

}  // namespace devtools
