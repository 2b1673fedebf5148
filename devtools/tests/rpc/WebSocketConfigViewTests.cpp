// [WebSocketConfigView] the server's panel: built in debug runs only, it shows the server's state
// as the streams tell it and starts a loopback server, or stops it, from its action button.
#include <gtest/gtest.h>

#include <string>

#include "devtools/rpc/WebSocketConfigView.h"
#include "devtools/rpc/WebSocketConfigViewInstaller.h"
#include "devtools/rpc/WebsocketServerService.h"
#include "devtools/tests/rpc/RawWebSocket.h"
#include "devtools/tests/rpc/RpcTestSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using testing::PumpUntil;

WebSocketConfigView* FindView() {
  return engine::SceneManager::Current().FindObjectOfType<WebSocketConfigView>(true);
}

// An unset reference reads as "(none)", so a missing label fails its comparison with a readable
// value instead of being dereferenced.
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : "(none)"; }

FRAMEWORK_TEST(WebSocketConfigView, OnlyADebugRunGetsThePanel) {
  LegacySDKProxy::SetIsDebug(false);
  // The refusal is checked twice: by the installer's result and by the scene, which must hold no
  // view.
  EXPECT_FALSE(WebSocketConfigViewInstaller::Install());
  EXPECT_EQ(FindView(), nullptr);
}

FRAMEWORK_TEST(WebSocketConfigView, ShowsTheServersStateAndStartsAndStopsIt) {
  LegacySDKProxy::SetIsDebug(true);
  ASSERT_TRUE(WebSocketConfigViewInstaller::Install());
  engine.Step(1.0f / 60);
  WebSocketConfigView* view = FindView();
  ASSERT_NE(view, nullptr);
  engine::RectTransform* panel = engine::RectTransform::Of(view->GetGameObject());
  EXPECT_EQ(view->GetGameObject()->Name(), "WebSocketConfigPanel");
  EXPECT_EQ(panel->sizeDelta.x, 600);
  EXPECT_EQ(panel->sizeDelta.y, 420);
  EXPECT_EQ(TextOf(view->statusText), "Server stopped");
  EXPECT_EQ(TextOf(view->actionLabel), "Start Server");

  // The click starts the server within the call, so IsRunning is checked without pumping. The
  // labels follow only once the main queue has run, hence the wait on the status text; the other
  // labels are read right after it and must be up to date by then.
  view->actionButton->onClick.Invoke();
  WebsocketServerService& server = WebsocketServerService::Instance();
  ASSERT_TRUE(server.IsRunning());
  EXPECT_EQ(server.localIP(), "127.0.0.1");  // the panel's server: loopback only
  ASSERT_TRUE(PumpUntil(engine, [&] { return TextOf(view->statusText) == "Server running"; }));
  EXPECT_EQ(TextOf(view->actionLabel), "Stop Server");
  EXPECT_EQ(TextOf(view->addressText), "IP: 127.0.0.1");
  EXPECT_EQ(TextOf(view->portText), "Port: " + server.port());

  // A real connection, since the count shown has to come from the server: the handshake is
  // finished first, then the queue is pumped until the view has heard of the client.
  testing::RawWebSocket tool("127.0.0.1", std::stoi(server.port()));
  ASSERT_TRUE(tool.Ok());
  EXPECT_TRUE(PumpUntil(engine, [&] { return TextOf(view->clientsText) == "Connected clients: 1"; }));

  // The same button now stops the server, again within the call. Status and client count are
  // awaited together, so the test does not depend on which of the two is updated first; the tool
  // is still connected, so the count must fall because of the stop.
  view->actionButton->onClick.Invoke();
  EXPECT_FALSE(server.IsRunning());
  EXPECT_TRUE(PumpUntil(engine, [&] {
    return TextOf(view->statusText) == "Server stopped" && TextOf(view->clientsText) == "Connected clients: 0";
  }));
  EXPECT_EQ(TextOf(view->portText), "Port: -");
}

}  // namespace
}  // namespace devtools
