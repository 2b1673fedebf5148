// [AppBridge] the app's side of the desktop tool's bridge, in process: the launch extra, the
// connection to the tool, the app's server with its six methods and the address it reports,
// the description and the event lines it pushes, and its end when the tool goes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devtools/rpc/ClientWebsocketManager.h"
#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/ServerWebsocketManager.h"
#include "devtools/rpc/WebsocketClientService.h"
#include "devtools/rpc/WebsocketServerService.h"
#include "devtools/tests/rpc/RawWebSocket.h"
#include "devtools/tests/rpc/RpcTestSupport.h"
#include "engine/core/Log.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/native/EnginePlayer.h"

namespace devtools {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using platform::native::EnginePlayer;
using testing::PumpUntil;
using testing::RawWebSocket;
using testing::ToolListener;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sends a request as the tool does and reads until its answer, skipping the app's own requests.
JsonValue Call(RawWebSocket& tool, int id, const std::string& method, const std::string& params) {
  tool.SendText(R"({"jsonrpc":"2.0","method":")" + method + R"(","params":)" + params + R"(,"id":)" +
                std::to_string(id) + "}");
  while (std::optional<std::string> text = tool.ReadText()) {
    JsonValue message = MiniJson::Deserialize(*text);
    const JsonValue* answerId = message.Find("id");
    if (!message.Find("method") && answerId && answerId->IsInteger() && answerId->AsInt64() == id) return message;
  }
  return {};
}

// The next request of `method` the app sends to a connected tool.
JsonValue NextRequest(RawWebSocket& tool, const std::string& method) {
  while (std::optional<std::string> text = tool.ReadText()) {
    JsonValue message = MiniJson::Deserialize(*text);
    const JsonValue* name = message.Find("method");
    if (name && name->IsString() && name->AsString() == method) return message;
  }
  return {};
}

// Runs the tool's blocking `read` on a thread of its own while the main thread runs what the
// bridge hands it (method bodies, the description sent on a connection).
template <class Read>
JsonValue WhilePumping(engine::Engine& engine, Read read) {
  JsonValue result;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    result = read();
    done = true;
  });
  PumpUntil(engine, [&] { return done.load(); });
  reader.join();
  return result;
}

class AppBridgeTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  void SetUp() override {
    LegacySDKProxy::SetIsDebug(true);
    ServerWebsocketManager::DataSources sources = ServerWebsocketManager::FrameworkSources();
    sources.onGetAppProperty = [] { return engine::FromResult(JsonArray{JsonObject{{"mavo@music", "1"}}}); };
    sources.onGetRemoteConfig = [this](bool force) {
      forced.push_back(force);
      if (!force) return engine::FromResult(ServerWebsocketManager::TextPairs{{"level_interstitial [Remote]", "3"}});
      return fetch.GetTask();
    };
    sources.onEventEmitter = [this](const std::string& name, const JsonObject& params) {
      emitted = name + " " + MiniJson::Serialize(JsonValue(params));
    };
    sources.onGetBaseInfo = [] {
      return ServerWebsocketManager::TextPairs{{"sdkVersion", "com.example.spotdiff"}, {"appName", "Spot"}};
    };
    ServerWebsocketManager::Instance().SetDataSources(std::move(sources));
  }

  // The app linked to `tool` and its server started, as a launch with the extra does.
  bool Launch(const ToolListener& tool) {
    EnginePlayer::SetLaunchExtras({{"mavo_ws_client_ip_port", tool.HostPort()}});
    ClientWebsocketManager::Instance().Initialize();
    return PumpUntil(engine, [] { return WebsocketServerService::Instance().IsRunning(); });
  }
  int ServerPort() const { return std::stoi(WebsocketServerService::Instance().port()); }

  engine::TaskCompletionSource<ServerWebsocketManager::TextPairs> fetch;
  std::vector<bool> forced;
  std::string emitted;
};

TEST_F(AppBridgeTest, TheLaunchExtraConnectsOnlyWithAHostAndAPortInADebugRun) {
  const struct {
    const char* name;
    bool debug;
    std::string extra;  // "tool": the tool's own address
    bool connects;
  } cases[] = {
      {"host and port", true, "tool", true},
      {"no port", true, "127.0.0.1", false},
      {"three parts", true, "127.0.0.1:1:2", false},
      {"empty", true, "", false},
      {"release run", false, "tool", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetRegistry::ResetAll();
    SetUp();
    LegacySDKProxy::SetIsDebug(c.debug);
    engine::LogCapture log;
    ToolListener tool;
    EnginePlayer::SetLaunchExtras({{"mavo_ws_client_ip_port", c.extra == "tool" ? tool.HostPort() : c.extra}});
    ClientWebsocketManager::Instance().Initialize();
    EXPECT_EQ(log.Contains("[ClientWebsocketManager] 构造的 websocket url = "), c.connects);
    if (c.connects) {
      EXPECT_TRUE(PumpUntil(engine, [] { return WebsocketServerService::Instance().IsRunning(); }));
      EXPECT_TRUE(log.Contains("[ClientWebsocketManager] WebSocket 连接成功，开始启动 websocket 服务器"));
    } else {
      EXPECT_FALSE(WebsocketClientService::Instance().IsConnected());
      EXPECT_TRUE(tool.Received().empty());
    }
  }
}

TEST_F(AppBridgeTest, TheServerReportsItsAddressAndAnswersTheToolsSixMethods) {
  ToolListener tool;
  ASSERT_TRUE(Launch(tool));
  const std::string address = "127.0.0.1:" + std::to_string(ServerPort());
  ASSERT_TRUE(PumpUntil(engine, [&] { return !tool.RequestOf("mavo_server_ip_port").IsNull(); }));
  EXPECT_EQ(MiniJson::Serialize(*tool.RequestOf("mavo_server_ip_port").Find("params")),
            R"({"data":")" + address + R"("})");
  EXPECT_EQ(ReadFile(engine::Paths::PersistentDataPath() / "mavo/config/websocket/server_config.txt"), address);

  mavo::sdk::framework::AccountDataStore::Instance().UpdateDeviceInfo([] {
    mavo::sdk::framework::utils::device::DeviceInfo device;
    device.DeviceId = "device-1";
    device.DeviceToken = "fcm-token-0123456789abcdef";
    return device;
  }());

  RawWebSocket app("127.0.0.1", ServerPort());
  ASSERT_TRUE(app.Ok());
  // Each connection is told what the app is.
  const JsonValue baseInfo = WhilePumping(engine, [&] { return NextRequest(app, "server.baseinfo"); });
  ASSERT_FALSE(baseInfo.IsNull());
  EXPECT_EQ(MiniJson::Serialize(*baseInfo.Find("params")), R"({"sdkVersion":"com.example.spotdiff","appName":"Spot"})");

  const struct {
    const char* method;
    const char* params;
    const char* answer;  // the "result", or the "error" when it starts with "error:"
  } calls[] = {
      {"client.logcat", "{}", "[]"},
      {"client.download.file", "{}", R"({"fileName":"empty","data":"","size":0})"},
      {"client.app.property", R"({"page":1})", R"([{"mavo@music":"1"}])"},
      {"client.account.info", "{}",
       R"({"Device Id":"device-1","Firebase Push Token":"fcm-****cdef","isAnonymous":"True"})"},
      {"client.remote.config", "{}", R"({"level_interstitial [Remote]":"3"})"},
      {"client.remote.config", R"({"force":"maybe"})",
       R"(error:{"code":-32603,"message":"Internal error","data":"String 'maybe' was not recognized as a valid Boolean."})"},
      {"client.event.emitter", R"({"eventName":"tap","params":{"x":1}})", "null"},
      {"client.unknown", "{}", R"(error:{"code":-32601,"message":"Method not found"})"},
  };
  int id = 100;
  for (const auto& c : calls) {
    SCOPED_TRACE(c.method + std::string(" ") + c.params);
    // The bodies run on the main thread: pump it while the tool waits.
    ++id;
    const JsonValue answer = WhilePumping(engine, [&] { return Call(app, id, c.method, c.params); });
    const std::string expected = c.answer;
    if (expected.rfind("error:", 0) == 0) {
      ASSERT_NE(answer.Find("error"), nullptr);
      EXPECT_EQ(MiniJson::Serialize(*answer.Find("error")), expected.substr(6));
    } else {
      ASSERT_NE(answer.Find("result"), nullptr);
      EXPECT_EQ(MiniJson::Serialize(*answer.Find("result")), expected);
    }
  }
  EXPECT_EQ(emitted, R"(tap {"x":1})");
}

TEST_F(AppBridgeTest, AForcedRemoteConfigAnswersAfterTheFetch) {
  ToolListener tool;
  ASSERT_TRUE(Launch(tool));
  RawWebSocket app("127.0.0.1", ServerPort());
  ASSERT_TRUE(app.Ok());
  JsonValue answer;
  std::atomic<bool> answered{false};
  std::thread caller([&] {
    answer = Call(app, 7, "client.remote.config", R"({"force":true})");
    answered = true;
  });
  // The source runs on the main thread, so `forced` is read there.
  ASSERT_TRUE(PumpUntil(engine, [&] { return !forced.empty(); }));
  EXPECT_EQ(forced, std::vector<bool>{true});
  // Only the fetch's values can be in the answer: it cannot have left before.
  fetch.TrySetResult(ServerWebsocketManager::TextPairs{{"fetched [Remote]", "yes"}});
  PumpUntil(engine, [&] { return answered.load(); });
  caller.join();
  ASSERT_NE(answer.Find("result"), nullptr);
  EXPECT_EQ(MiniJson::Serialize(*answer.Find("result")), R"({"fetched [Remote]":"yes"})");
}

TEST_F(AppBridgeTest, EventLinesReachTheToolWhileTheServerRunsAndItsLossEndsTheServer) {
  ServerWebsocketManager::Instance().SendLog("before any server");  // nothing runs: nothing happens
  RegisterAnalyticsLogStream();
  ToolListener tool;
  ASSERT_TRUE(Launch(tool));
  RawWebSocket app("127.0.0.1", ServerPort());
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(PumpUntil(engine, [] { return WebsocketServerService::Instance().ConnectedClientsCount() == 1; }));
  mavo::sdk::framework::AnalyticsRecorder recorder;
  recorder.Transmit("level_start", std::nullopt, mavo::sdk::framework::AnalyticsCapabilities(1), std::nullopt);
  const JsonValue event = WhilePumping(engine, [&] { return NextRequest(app, "server.getEvent"); });
  ASSERT_FALSE(event.IsNull());
  EXPECT_NE(event.Find("params")->Find("content")->AsString().find(" [EVENT] <F-----> level_start {}"), std::string::npos);

  tool.Stop();  // the tool's listening socket goes: the app's server ends with it
  ASSERT_TRUE(PumpUntil(engine, [] { return !WebsocketServerService::Instance().IsRunning(); }));
  EXPECT_TRUE(WebsocketServerService::Instance().connectedClientsStream().Value().empty());
  EXPECT_TRUE(app.WaitClosed());
  mavo::sdk::framework::AnalyticsRecorder::SetLineSink({});
}

TEST_F(AppBridgeTest, AReleaseRunStartsNoServer) {
  LegacySDKProxy::SetIsDebug(false);
  EXPECT_FALSE(ServerWebsocketManager::Instance().StartServer());
  EXPECT_FALSE(WebsocketServerService::Instance().IsRunning());
}

TEST(AppBridge, SecretsAreMaskedToTheirEnds) {
  EXPECT_EQ(ServerWebsocketManager::Mask("fcm-token-0123456789abcdef"), "fcm-****cdef");
  EXPECT_EQ(ServerWebsocketManager::Mask("short-token"), "****");
  EXPECT_EQ(ServerWebsocketManager::Mask(""), "****");
}

}  // namespace
}  // namespace devtools
