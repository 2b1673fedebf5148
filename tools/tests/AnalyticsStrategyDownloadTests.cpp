// The analytics strategy named by the remote analytics configuration comes from the storage
// address over HTTPS (the development content server) into the framework's configuration folder
// "analytics"; a refused download leaves the copy already on the device in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/analytics/MavoAnalyticsStrategy.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/files/LocalFileUtils.h"
#include "framework/core/files/MavoFileUtilsExtension.h"
#include "framework/core/startup/RevaRuv.h"
#include "tools/content-server/ContentServer.h"

namespace contentserver {
namespace {

namespace fw = mavo::sdk::framework;
namespace fs = std::filesystem;

// Runs the real download path against a local server. Publish puts a table into the server's tree,
// Load points the configuration at a name and steps frames until the strategy load ends, and
// FlagsOf and LocalCopy show what was applied and what was kept on the device.
class AnalyticsStrategyDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process-wide state is reset before anything is configured, so each test starts without the
    // singletons' state from the one before. The old data path is saved for TearDown before the
    // temporary one replaces it.
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(device.Path());
    engine.SetLockstep(true);  // each frame waits for the download in flight
    fs::create_directories(tree.Path() / "mavo" / "analytics");
    // The server must exist before the product description is built, because its address goes into
    // it, and its certificate authority must be known to the client before the first HTTPS
    // request.
    server = std::make_unique<ContentServer>(ContentServerOptions{.root = tree.Path(), .certFolder = tls.Path()});
    engine::WebRequest::SetExtraCaFile(server->CaFile().string());
    // The product's description with the strategy switch on and the storage at the server.
    auto product = fw::MavoSpecFactory::Create("main");
    // The details are rebuilt argument by argument with only the third, the storage address,
    // replaced. The reference points into `product`, which stays alive until the end of SetUp.
    const fw::AppDetails& d = product->AppDetails();
    fw::Deployment::Settings deployment;
    deployment.EnabledMavoAnalyticsStrategy = true;
    auto appSpec = std::make_shared<fw::AppSpec>(
        product->AppName(), product->Flavor(),
        fw::AppDetails(d.SaasAppId(), d.Authority(), server->Url(), d.DefaultCdnPrefix(), d.AndroidGooglePlayUrl(),
                       d.IosAppStoreUrl(), d.PolicyUrl(), d.TermsUrl(), d.EmailUrl(), d.PackageName(), d.BundleId(),
                       d.FacebookAppId(), d.GameServiceClientId()),
        fw::Deployment(deployment), product->AdsProfile(), product->RemoteConfigSpec());
    fw::RevaRuv::EnsureCreated(appSpec, nullptr, nullptr);
  }
  void TearDown() override {
    // The engine settles while the server is still there to answer; only then are the server and
    // the process-wide settings taken down.
    engine.Settle();
    server.reset();
    engine::ResetRegistry::ResetAll();
    engine::WebRequest::SetExtraCaFile("");
    engine::Paths::SetPersistentDataPath(previous);
  }
  void Publish(const std::string& name, const std::string& table) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // load can ask for it.
    std::ofstream(tree.Path() / "mavo" / "analytics" / (name + ".as"), std::ios::binary) << table;
  }
  // Loads the strategy that "analytics_config" names; whether the load ended within the frames.
  bool Load(const std::string& name) {
    // The remote value has to be set before the refresh that reads it, and the refresh has to
    // precede the load that uses the name.
    fw::LegacySDKProxy::SetRemoteValues(
        std::map<std::string, std::string>{{"analytics_config", R"({"strategy":")" + name + R"("})"}});
    fw::MavoAnalytics::Instance().RefreshAnalyticsConfig();
    bool done = false;
    // The flag is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while captures would vanish with the temporary lambda at the end of this statement.
    engine::Forget([](bool* flag) -> engine::Task<void> {
      co_await fw::MavoAnalyticsStrategy::Instance().Load();
      *flag = true;
    }(&done));
    // At most 120 frames, two seconds of game time, so a load that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 120 && !done; ++i) engine.Step(1.0f / 60);
    return done;
  }
  fs::path LocalCopy(const std::string& name) {
    return device.Path() / "temp" / "mavo" / "config" / "analytics" / (name + ".as");
  }
  // Gives -1 when the event has no rule, or its rule has no options or no capabilities, which
  // keeps "nothing applies" apart from a real value.
  static int FlagsOf(const std::string& event) {
    auto rule = fw::MavoAnalyticsStrategy::Instance().GetStrategyRule(event);
    auto options = rule ? rule->GetAppEventOptions() : std::nullopt;
    return options && options->Capabilities ? options->Capabilities->Value() : -1;
  }

  // Members are destroyed in reverse order, so the folders outlive the engine and the server that
  // use them.
  engine::TempDir tree{"strategy-tree"};
  engine::TempDir tls{"strategy-tls"};
  engine::TempDir device{"strategy-device"};
  fs::path previous;
  engine::Engine engine;
  std::unique_ptr<ContentServer> server;
};

TEST_F(AnalyticsStrategyDownloadTest, TheNamedStrategyIsDownloadedIntoTheConfigFolderAndApplied) {
  Publish("s1", "event,firebase,facebook,mavo,appsflyer,td,strategy\nlevel_*,1,0,0,0,0,unlimited\n");
  ASSERT_TRUE(Load("s1"));
  auto& strategy = fw::MavoAnalyticsStrategy::Instance();
  EXPECT_TRUE(strategy.IsLoaded());
  // The level_* row matches by prefix and has only the firebase column set, which reads as 1. No
  // row covers shop_open, hence -1.
  EXPECT_EQ(FlagsOf("level_start"), 1);
  EXPECT_EQ(FlagsOf("shop_open"), -1);
  EXPECT_TRUE(fs::exists(LocalCopy("s1"))) << "kept at " << LocalCopy("s1");
  EXPECT_GE(server->RequestCount(), 1u);
}

// Nothing is published here, so the server has none of these names. The first case falls back to
// its local table, where the facebook column gives 2; the second has no table at all. The third
// has a local file with a matching rule and still expects -1 and no request: its name must be
// turned down before either source is used.
TEST_F(AnalyticsStrategyDownloadTest, ARefusedDownloadUsesTheLocalCopyAndABadNameIsNotAsked) {
  struct Case {
    const char* name;
    const char* local;  // the copy on the device before the load; none when null
    int levelFlags;
    bool asked;
  };
  for (const Case& c : {Case{"missing", "event,firebase,facebook\nlevel_*,0,1\n", 2, true},
                        Case{"never", nullptr, -1, true},
                        Case{"..%2F..%2Fetc", "event,firebase\nlevel_*,1\n", -1, false}}) {
    SCOPED_TRACE(c.name);
    // Drops the strategy of the previous case; otherwise its rules could satisfy or spoil the next
    // expectation.
    fw::MavoAnalyticsStrategy::Instance().Reset();
    if (c.local) {
      fs::create_directories(LocalCopy(c.name).parent_path());
      std::ofstream(LocalCopy(c.name)) << c.local;
    }
    // The server's count runs on through all cases, so only the growth during this load tells
    // whether it was asked.
    const auto before = server->RequestCount();
    // A refused download still counts as a finished load; true here means only that it ended in
    // time.
    ASSERT_TRUE(Load(c.name));
    EXPECT_EQ(FlagsOf("level_start"), c.levelFlags);
    EXPECT_EQ(server->RequestCount() > before, c.asked);
  }
}

}  // namespace
}  // namespace contentserver
