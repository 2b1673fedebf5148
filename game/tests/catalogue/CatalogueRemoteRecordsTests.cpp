// [Catalogue] the remote records: link rewriting, the chest cycle, picture links, packaged
// levels, and the replacement table with its update from the content server.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/testing/HttpsTestServer.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/CDNConfig.h"
#include "game/catalogue/ChestConfig.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/PicConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/foundation/StorageTool.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

// Gives the link tests fixed addresses to rewrite. The root is the main address, and the first
// content host is the one expected when a fallback link is asked for.
class CatalogueRemoteTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    FirebaseConst::SetCDNRoot("https://cdn.example.test");
    FirebaseConst::SetContentHosts({"https://cdn2.example.test/", "https://store.example.test/v0/b/x/o/",
                                    "https://old1.example.test/", "https://old2.example.test/"});
  }
};

// A known prefix is removed, the rest is put behind the main or fallback address, and the query is
// cut down to generation. For example, the store link's Level%2Fspecial.json becomes
// Level/special.json and loses its token. The key must match exactly and have a value, so
// generations=5 and a bare generation are dropped, and a second question mark ends the value.
TEST_F(CatalogueRemoteTest, GetUrlStripsTheFirstKnownPrefixAndKeepsOnlyTheGeneration) {
  CDNConfig cdn;
  cdn.InitConfig();
  struct Case {
    std::string origin;
    bool fallback;
    std::string expected;
  };
  const Case cases[] = {
      {"https://cdn.example.test/PicAssets/Android/15_1_a?generation=77&alt=media", false,
       "https://cdn.example.test/PicAssets/Android/15_1_a?generation=77"},
      {"https://old1.example.test/PicAssets/Android/15_1_a?generation=77&alt=media", true,
       "https://cdn2.example.test/PicAssets/Android/15_1_a?generation=77"},
      {"https://store.example.test/v0/b/x/o/Level%2Fspecial.json?alt=media&token=abc", false,
       "https://cdn.example.test/Level/special.json"},
      {"https://cdn.example.test/a.json?alt=media", false, "https://cdn.example.test/a.json"},
      {"https://cdn.example.test/a.json?x=1&generation=5&alt=media&y", false, "https://cdn.example.test/a.json?generation=5"},
      {"https://cdn.example.test/a.json?generations=5&generation", false, "https://cdn.example.test/a.json"},
      {"https://cdn.example.test/a?generation=1?generation=2", false, "https://cdn.example.test/a?generation=1"},
      {"other/file.json", false, "https://cdn.example.test/other/file.json"},
  };
  for (const Case& c : cases) EXPECT_EQ(cdn.GetUrl(c.origin, c.fallback), c.expected) << c.origin;

  CDNConfig remote;
  std::string error;
  ASSERT_TRUE(remote.ReadJson(R"({"main": "https://m.test/", "fallback": "https://f.test/"})", error)) << error;
  EXPECT_EQ(remote.GetUrl("https://cdn.example.test/x", false), "https://m.test/https://cdn.example.test/x")
      << "without a replace list no prefix is removed";
  // This text gives no main address, yet the result still starts with the one read before: reading
  // changes the fields present and keeps the others.
  ASSERT_TRUE(remote.ReadJson(R"({"replace": ["", "https://cdn.example.test/"]})", error));
  EXPECT_EQ(remote.GetUrl("https://cdn.example.test/x", false), "https://m.test/x") << "an empty prefix is passed over";
}

// The round's length is stored apart from the configured list, so adding chests does not stretch a
// round already under way.
TEST_F(CatalogueRemoteTest, TheChestCycleWrapsToTheConfiguredCountAndStepsOtherwise) {
  ChestConfig chests;
  chests.InitConfig();
  ASSERT_EQ(chests.chestArr.size(), 4u);
  EXPECT_EQ(ChestConfig::CurChestID(), 1);
  EXPECT_EQ(ChestConfig::CurRoundMaxChestID(), 4);
  EXPECT_EQ(chests.GetCurrentChestBonusItem()->coin, 3);

  // Raises the configured count from 4 to 6 while the stored round maximum is still 4.
  for (int id = 5; id <= 6; ++id) chests.chestArr.push_back({id, 5, 3, {2}});
  struct Step {
    int cur, max, expectedCur, expectedMax;
  };
  // At 4 of 4 the cycle returns to 1 and the new round takes the count of 6. At 2 of 4 it steps to
  // 3 and the maximum stays 4. At 6 of 6 it returns to 1 with 6 kept.
  for (const Step& s : {Step{4, 4, 1, 6}, Step{2, 4, 3, 4}, Step{6, 6, 1, 6}}) {
    ChestConfig::SetCurChestID(s.cur);
    ChestConfig::SetCurRoundMaxChestID(s.max);
    chests.AddCurrentChestID();
    EXPECT_EQ(ChestConfig::CurChestID(), s.expectedCur) << s.cur << "/" << s.max;
    EXPECT_EQ(ChestConfig::CurRoundMaxChestID(), s.expectedMax) << s.cur << "/" << s.max;
  }
  // No chest has id 9, so the lookup gives null instead of falling back to another chest.
  ChestConfig::SetCurChestID(9);
  EXPECT_EQ(chests.GetCurrentChestBonusItem(), nullptr);
}

TEST_F(CatalogueRemoteTest, PictureLinksAndPackagedLevels) {
  PicConfig pic{"15_3_a", "", "", 15};
  EXPECT_EQ(pic.GetStorageLinkUrl(), "https://cdn.example.test/PicAssets/Android/15_3_a");
  pic.a_g = "g";
  EXPECT_EQ(pic.GetStorageLinkUrl(), "https://cdn.example.test/PicAssets/Android/15_3_a?generation=g&alt=media");

  auto packaged = PackageLevelConfig::Instance();
  ASSERT_EQ(packaged, PackageLevelConfig::Instance());
  ASSERT_EQ(packaged->LevelPaths.size(), 4u);
  const std::string first = packaged->GetLevelID(1);
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(packaged->IsPackagePicture(first));
  std::string upper = first;
  // The cast to unsigned char is needed because toupper is undefined for negative values. The
  // upper-case id must not match, so the comparison is case-sensitive.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_FALSE(packaged->IsPackagePicture(upper));
  EXPECT_FALSE(packaged->IsPackagePicture(""));
  // Levels count from 1 and there are four, so 0 and 5 are the nearest misses. Each returns an
  // empty id and leaves one more entry pending, hence the rise of two.
  const std::size_t before = FirebaseExtension::PendingCount();
  EXPECT_EQ(packaged->GetLevelID(0), "");
  EXPECT_EQ(packaged->GetLevelID(5), "");
  EXPECT_EQ(FirebaseExtension::PendingCount(), before + 2);

  PackageLevelConfig empty;
  EXPECT_EQ(empty.GetLevelID(4), PackageLevelConfig::DefaultLevelPaths()[3]) << "an empty list acts as the defaults";
}

// Steps a frame before each test of done, so at least one frame runs even if it already holds.
// Nothing notifies the condition variable, which makes the wait a plain 2 ms pause; 3000 rounds
// allow roughly six seconds or more before it gives up with false.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done) {
  std::mutex mutex;
  std::condition_variable never;
  for (int i = 0; i < 3000; ++i) {
    engine.Step(1.0f / 60);
    if (done()) return true;
    std::unique_lock lock(mutex);
    never.wait_for(lock, std::chrono::milliseconds(2));  // the transfer runs on its own thread
  }
  return false;
}

// Runs table updates against a local HTTPS server. The server is a member, so it exists before
// SetUp asks for its certificate file and address.
class ReplaceTableTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::WebRequest::SetExtraCaFile(server.CaFile());
    FirebaseConst::SetCDNRoot(server.Url(""));
  }
  void TearDown() override {
    // The extra certificate file is a static setting, so it is cleared before the next test can
    // inherit it.
    engine::WebRequest::SetExtraCaFile("");
    FoundationTest::TearDown();
  }
  // Records are cached by type, so a new address needs a fresh read of the configuration.
  void NameTable(const std::string& path) {
    LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"main_level_replace_config", R"({"release": ")" + server.Url(path) + R"(", "debug": ""})"}});
    GameConfig::Reset();
  }
  // Runs an update and waits until the server has answered it and its answer was handled.
  void Update(const char* env = "release") {
    // Counted before the check starts, so a request that arrives at once is still noticed.
    const std::size_t before = server.RequestCount();
    MainReplaceConfig::CheckHotUpdateConfig(env);
    EXPECT_TRUE(StepUntil(engine, [&] { return server.RequestCount() > before; })) << "no request was sent";
    int frames = 0;
    // A higher request count does not show that the answer was handled. This condition first holds
    // on its 101st call, which gives the answer that many more frames to arrive.
    StepUntil(engine, [&] { return ++frames > 100; });  // the answer reaches the main thread
    engine.Settle();
  }
  std::string Pref(const char* env) { return engine::Preferences::Instance().GetString(PrefKeys::MainReplaceConfig(env)); }

  static constexpr const char* kTable =
      R"({"country_codes": ["US"], "replace_pics": [{"level": 12, "pic": {"id": "15_9_a", "a_g": "", "i_g": "", "diff": 15}},
                                                   {"level": 12, "pic": {"id": "15_8_a", "a_g": "", "i_g": "", "diff": 15}}]})";
  engine::HttpsTestServer server;
};

TEST_F(ReplaceTableTest, AnUpdateIsAppliedStoredAndRememberedAndSurvivesARestart) {
  server.Route("/t/v1.json", {200, kTable});
  NameTable("/t/v1.json");
  Update();
  PicConfig pic;
  ASSERT_TRUE(MainReplaceConfig::Instance()->TryGetReplaceLevel(12, pic));
  EXPECT_EQ(pic.id, "15_9_a") << "the first entry of a level wins";
  EXPECT_FALSE(MainReplaceConfig::Instance()->TryGetReplaceLevel(13, pic));
  // The preference holds the address of the applied table, one per environment, so the debug one
  // stays empty.
  EXPECT_EQ(Pref("release"), server.Url("/t/v1.json"));
  EXPECT_EQ(Pref("debug"), "");
  EXPECT_TRUE(engine::FileSystem::IsFile(dir.Path() / "MainReplaceConfig_RELEASE.data"));

  // A restart reads the record file, not the packaged table.
  MainReplaceConfig::ResetInstance();
  ASSERT_TRUE(MainReplaceConfig::Instance()->TryGetReplaceLevel(12, pic));
  EXPECT_EQ(pic.id, "15_9_a");

  // The same address again sends nothing.
  const std::size_t requests = server.RequestCount();
  // The configured address now equals the stored preference, which is why no download starts; the
  // five frames give an unwanted request time to show up.
  MainReplaceConfig::CheckHotUpdateConfig("release");
  engine.RunFrames(5, 1.0f / 60);
  EXPECT_EQ(server.RequestCount(), requests);
}

TEST_F(ReplaceTableTest, RefusedOrFailedDownloadsKeepTheLastGoodTableAndThePreference) {
  server.Route("/t/good.json", {200, kTable});
  NameTable("/t/good.json");
  Update();
  // The address of the good table, which must remain stored through the failures below.
  const std::string good = Pref("release");
  struct Case {
    const char* name;
    engine::TestRoute route;
  };
  // Three entries with a string level and an empty one form valid JSON, so the refusal comes from
  // the field types and not from the syntax.
  std::string hostile = R"({"replace_pics": [)";
  for (int i = 0; i < 3; ++i) hostile += R"({"level": "12"},)";
  hostile += "{}]}";
  // Cutting at 60 characters ends the table inside the key "pic", so it cannot parse.
  const Case cases[] = {{"truncated", {200, std::string(kTable).substr(0, 60)}},
                        {"wrong types", {200, hostile}},
                        {"server error", {500, "no"}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new path per case differs from the stored good address; with the same address no request
    // would be sent and Update would fail.
    const std::string path = "/t/bad" + std::to_string(n++) + ".json";
    server.Route(path, c.route);
    NameTable(path);
    Update();
    PicConfig pic;
    EXPECT_TRUE(MainReplaceConfig::Instance()->TryGetReplaceLevel(12, pic));
    // A refused table's address must not be recorded as applied, or the preference would name a
    // table that is not in use.
    EXPECT_EQ(Pref("release"), good);
  }
}

}  // namespace
}  // namespace game
