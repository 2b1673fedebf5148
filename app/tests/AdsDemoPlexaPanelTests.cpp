// The bridge panel of `spotdiff --ads-demo --debug`, run as a user runs it against the development
// content server: the Plexa store reads the remote engine profile of the sample remote
// configuration, downloads the interstitial's and the rewarded's engine configurations from the
// server and the panel shows every format's configuration.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/AppRun.h"
#include "engine/testing/TempDir.h"

namespace {

using namespace app_testing;

TEST(AdsDemoPlexaPanel, TheStoreDownloadsTheFullScreenConfigurationsFromTheContentServerAndThePanelShowsThem) {
  engine::TempDir temp("plexa-panel");
  LocalContentServer server(temp.Path(), 0);
  ASSERT_FALSE(server.url.empty()) << ReadFile(temp.Path() / "content-server.out");
  const fs::path log = temp.Path() / "run.log", out = temp.Path() / "run.out", dump = temp.Path() / "ui.json";
  ASSERT_EQ(RunApp({"--headless", "--debug", "--ads-demo", "--frames", "600", "--data-dir", (temp.Path() / "data").string(),
                    "--content", server.url + "/", "--content-ca", server.caFile, "--log", log.string(), "--dump-ui",
                    dump.string()},
                   out),
            0)
      << ReadFile(out);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("RequestAdEngindConfig configPath: engine/interstitial.json"), std::string::npos) << text;
  EXPECT_NE(text.find("[DownloadWithRetry] Using url: " + server.url + "/engine/rewarded.json"), std::string::npos);
  EXPECT_NE(text.find(R"([DownloadWithRetry] Successfully downloaded config: {"strategy":0,"qx_unit_id":"00000000000000a2")"),
            std::string::npos);
  const std::string ui = ReadFile(dump);
  for (const char* unit : {"00000000000000a1", "00000000000000a2", "00000000000000a3", "00000000000000a4"})
    EXPECT_NE(ui.find(std::string(R"({\"strategy\":0,\"qx_unit_id\":\")") + unit), std::string::npos) << unit;
  EXPECT_TRUE(fs::exists(temp.Path() / "data" / "temp" / "mavo_plexa_ads" / "remote_engine_configs" / "interstitial"));
}

}  // namespace
