/*
 * Runs the download provider against a local HTTPS server, with connectivity mocked and time
 * advanced by stepping frames. A requested path is checked, joined to the prefix, fetched with up
 * to three attempts, written to a file and then served from memory. The tests watch this from the
 * server's side by counting requests per path, and from the log by counting retry waits. Network
 * answers arrive in real time while the waits follow the frame clock, so the size of each step
 * matters.
 */
#include "framework/ads/plexa/FirebaseStorageAdEngineConfigProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "engine/testing/HttpsTestServer.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

namespace fs = std::filesystem;
using C = NetworkConnection;
using Provider = FirebaseStorageAdEngineConfigProvider;
constexpr const char* kConfig = R"({"strategy":0,"qx_unit_id":"i1","config":{"ad_platform":4,"ad_unit_id":"i1"}})";

class DownloadProviderTest : public ::mavo::sdk::framework::testing::HttpTest {
 protected:
  // The server's certificate is not one the system knows, so its CA file is added before any
  // request. Wifi is the default state; the offline test overrides it.
  DownloadProviderTest() {
    engine::WebRequest::SetExtraCaFile(server.CaFile());
    NetworkUtils::UpdateMockConnectivityStatus({C::Wifi}, true);
  }
  // The extra CA is set through a static call and would otherwise outlast this fixture's server.
  ~DownloadProviderTest() override { engine::WebRequest::SetExtraCaFile(""); }

  // Each call gives a provider with nothing in memory, so download counts start afresh with it.
  std::shared_ptr<Provider> Make(const std::string& prefixPath = "/cdn") {
    return std::make_shared<Provider>(server.Url(prefixPath));
  }
  // Steps frames of `dt` seconds until the task ended.
  template <class T>
  const engine::Task<T>& Wait(const engine::Task<T>& task, float dt = 1.0f / 60) {
    // The cap turns a task that does not end into a failed expectation instead of a hang: 2000
    // frames are about 33 seconds of engine time at 1/60 and 100 seconds at 0.05. The argument is
    // returned by reference, so for a temporary task the result must be used within the same
    // expression.
    for (int frame = 0; frame < 2000 && !task.IsCompleted(); ++frame) engine.Step(dt);
    EXPECT_TRUE(task.IsCompleted());
    return task;
  }
  std::size_t Requests(const std::string& path) {
    std::size_t count = 0;
    // The comparison adds 1 for a matching path and 0 otherwise.
    for (const auto& request : server.Requests()) count += request.path == path;
    return count;
  }
  static int Waits() {
    int count = 0;
    // rfind with position 0 matches only at the start of the line, so it works as a prefix test.
    // The count covers the whole test so far, not one request.
    for (const std::string& line : Lines(Provider::Tag)) count += line.rfind("[DownloadWithRetry] Waiting 500ms", 0) == 0;
    return count;
  }

  engine::HttpsTestServer server;
};

TEST_F(DownloadProviderTest, APathIsDownloadedOnceIntoItsFileAndThenServedFromMemory) {
  server.Route("/cdn/engine/rewarded.json", engine::TestRoute(200, kConfig));
  // With and without the closing slash, the prefix must lead to the same URL; both rounds count
  // towards the one path checked below.
  for (const char* prefix : {"/cdn", "/cdn/"}) {
    auto provider = Make(prefix);
    EXPECT_EQ(Wait(provider->RequestConfigJson("engine/rewarded.json")).Result(), kConfig) << prefix;
    EXPECT_EQ(Wait(provider->RequestConfigJson("engine/rewarded.json")).Result(), kConfig);
  }
  EXPECT_EQ(Requests("/cdn/engine/rewarded.json"), 2u) << "one download per provider, the same URL for both prefixes";
  // The file takes the last segment of the path without ".json", here "rewarded"; the folder
  // "engine" is not carried over.
  const fs::path file = engine::Paths::PersistentDataPath() / "temp" / "mavo_plexa_ads" / "remote_engine_configs" / "rewarded";
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kConfig) << file;
}

TEST_F(DownloadProviderTest, FailuresAreTriedThreeTimes500msApartAndAnEmptyAnswerOnce) {
  server.Route("/cdn/engine/interstitial.json", engine::TestRoute(503, "busy"));
  auto provider = Make();
  const engine::Task<std::string> failing = provider->RequestConfigJson("engine/interstitial.json");
  // The two 500 ms waits run on the frame clock: nothing goes out again before a wait has passed.
  for (int step = 0; step < 30 && Requests("/cdn/engine/interstitial.json") < 1; ++step) engine.Step(0.01f);
  ASSERT_EQ(Requests("/cdn/engine/interstitial.json"), 1u);
  // Frames of zero length let the 503 arrive and the wait begin without using up any of its 500
  // ms.
  for (int step = 0; step < 300 && Waits() < 1; ++step) engine.Step(0.0f);
  // 0.4 of the 0.5 seconds are gone, so a second request at this point would have come too early.
  engine.Step(0.4f);
  EXPECT_EQ(Requests("/cdn/engine/interstitial.json"), 1u) << "still waiting";
  // The route changes during the wait, so the second attempt is the first to see a good answer.
  server.Route("/cdn/engine/interstitial.json", engine::TestRoute(200, kConfig));
  EXPECT_EQ(Wait(failing, 0.05f).Result(), kConfig) << "the second attempt answers";
  EXPECT_EQ(Requests("/cdn/engine/interstitial.json"), 2u);

  server.Route("/cdn/engine/broken.json", engine::TestRoute(500, "no"));
  EXPECT_EQ(FailureOf(Wait(provider->RequestConfigJson("engine/broken.json"), 0.05f)),
            "Ad engine config not loaded or failed to load");
  // Three attempts have two waits between them; with the single wait of the interstitial path that
  // makes the 3 counted next.
  EXPECT_EQ(Requests("/cdn/engine/broken.json"), 3u);
  EXPECT_EQ(Waits(), 3) << "one wait before the second attempt, two for the broken path";

  // A 200 with an empty body fails the request too, but it is not tried again, unlike an error
  // status.
  server.Route("/cdn/engine/empty.json", engine::TestRoute(200, ""));
  EXPECT_EQ(FailureOf(Wait(provider->RequestConfigJson("engine/empty.json"), 0.05f)),
            "Ad engine config not loaded or failed to load");
  EXPECT_EQ(Requests("/cdn/engine/empty.json"), 1u);
}

TEST_F(DownloadProviderTest, OfflineARequestFailsAtOnceAndTheDownloadFollowsTheNetwork) {
  server.Route("/cdn/engine/interstitial.json", engine::TestRoute(200, kConfig));
  NetworkUtils::UpdateMockConnectivityStatus({}, true);
  auto provider = Make();
  // No frame is stepped before the check, so the task must already have failed when the call
  // returns.
  const engine::Task<std::string> offline = provider->RequestConfigJson("engine/interstitial.json");
  EXPECT_EQ(FailureOf(offline), "Ad engine config not loaded or failed to load");
  EXPECT_EQ(server.RequestCount(), 0u);
  NetworkUtils::UpdateMockConnectivityStatus({C::Wifi}, true);
  // Nothing is requested here: the earlier call left the path wanted, and the return of the
  // network alone must start the download. 600 frames allow it 10 seconds of engine time.
  for (int frame = 0; frame < 600 && !provider->Cached("engine/interstitial.json"); ++frame) engine.Step(1.0f / 60);
  ASSERT_TRUE(provider->Cached("engine/interstitial.json"));
  EXPECT_EQ(Wait(provider->RequestConfigJson("engine/interstitial.json")).Result(), kConfig);
  EXPECT_EQ(server.RequestCount(), 1u) << "then from memory";
}

TEST_F(DownloadProviderTest, TwoRequestsAtOnceShareOneDownload) {
  server.Route("/cdn/engine/interstitial.json", engine::TestRoute(200, kConfig));
  auto provider = Make();
  const engine::Task<std::string> first = provider->RequestConfigJson("engine/interstitial.json");
  // Asked before any frame is stepped, while the first download is still open, so the second task
  // has to join it.
  const engine::Task<std::string> second = provider->RequestConfigJson("engine/interstitial.json");
  EXPECT_EQ(Wait(first).Result(), kConfig);
  EXPECT_EQ(Wait(second).Result(), kConfig);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(DownloadProviderTest, PathsThatLeaveThePrefixAreRefusedBeforeAnythingIsFetched) {
  // Covers parent segments at either end, a full URL, a backslash, an empty path, a path without a
  // file name and a drive letter.
  for (const char* path : {"../x", "a/..", "https://other/x", "a\\b", "", "engine/", "c:/x"}) {
    auto provider = Make();
    const engine::Task<std::string> task = provider->RequestConfigJson(path);
    // Looks for the refusal's own wording, since a failed download would also end the task with a
    // failure but with a different text.
    EXPECT_NE(FailureOf(Wait(task)).find("refused"), std::string::npos) << path;
  }
  EXPECT_EQ(server.RequestCount(), 0u);

  // An empty `file` marks a path whose name cannot be used as it is. For the rest the rule is one
  // slash between prefix and path: "/cdn/" with "engine/x" and "/cdn" with "//other/x" both join
  // with a single one. The blank in "my file.json" stays unescaped in the URL.
  struct Case {
    const char* prefix;
    const char* path;
    const char* url;
    const char* file;
  } cases[] = {
      {"https://h/cdn", "engine/interstitial.json", "https://h/cdn/engine/interstitial.json", "interstitial"},
      {"https://h/cdn/", "engine/interstitial.json", "https://h/cdn/engine/interstitial.json", "interstitial"},
      {"https://h/cdn", "/engine/rewarded.json", "https://h/cdn/engine/rewarded.json", "rewarded"},
      {"https://h/cdn", "//other/x.json", "https://h/cdn/other/x.json", "x"},
      {"https://h/cdn", "a/my file.json", "https://h/cdn/a/my file.json", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Provider::BuildUrl(c.prefix, c.path), c.url) << c.path;
    const std::string file = Provider::TargetFileName(c.path);
    if (*c.file) {
      EXPECT_EQ(file, c.file) << c.path;
    } else {
      EXPECT_EQ(file.rfind("config_", 0), 0u) << "an unsafe name becomes a hash: " << file;
      // The name must depend on the path alone, so that a repeated call leads to the same file.
      EXPECT_EQ(file, Provider::TargetFileName(c.path)) << "the same every time";
    }
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
