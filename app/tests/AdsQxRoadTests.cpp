// The game's ad roads on a launch that runs the Plexa engine: a remote switch to "qx" is cached by
// one launch (on MAX) and taken by the next, which plays as a player does: the win interstitial of
// a level above 10 as the plug-in's card, the native interstitial a low-end device takes instead,
// a hint without coins paid by a rewarded ad watched to its end, and the banner under the level;
// the mock configuration extras take effect in a debug run only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/tests/AppRun.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

constexpr const char* kAdScreen = "PlexaAdScreen";
constexpr const char* kWinScreen = "UIRoot/FixedRoot/SuccessView";
constexpr const char* kPicture = "UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture1";
constexpr const char* kOpenLevel =
    "after screen UIRoot/FixedRoot/MainView timeout 600\nwait 30\ntap 540 630\n"
    "after screen UIRoot/FixedRoot/LevelView timeout 600\n";
// The card's close button, once its countdown has run out.
constexpr const char* kWatchAndClose = "after screen PlexaAdScreen timeout 300\nwait 360\ntap 540 765\nwait 120\n";

class AdsQxRoadTest : public ::testing::Test {
 protected:
  struct Run {
    int status = -1;
    std::string log;
    engine::Json dump;
    // What the framework's own log file (all levels, in every build) got during this launch.
    std::string frameworkLog;
  };

  // A returning player on main level 11 without coins, and a first launch that caches the switch.
  void StartOnQx(std::map<std::string, std::string> remote = {}, std::vector<std::string> device = {}) {
    SeedRecord(11, 0);
    remote.emplace("revaruv_ads_config", R"({"ads_sdk":"qx"})");
    engine::Json entries = engine::Json::object();
    for (const auto& [key, value] : remote) entries[key] = value;
    std::ofstream(temp / "remote.json") << engine::Json{{"entries", entries}}.dump();
    _device = std::move(device);
    const Run first = Launch("first", "wait 1\n", 600, data);
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_NE(first.log.find("[JixGameAdsBuilder] startup ads group: requested=MAX, actual=MAX."), std::string::npos);
    ASSERT_NE(first.log.find("remote ads group cache changed: 无 -> QX, next launch effective group: QX."),
              std::string::npos);
  }

  // A launch on `folder`, by default a copy of the data folder as the first launch left it; `flags`
  // make it a debug run unless told otherwise.
  Run Launch(const std::string& name, const std::string& script, int frames, fs::path folder = {},
             const std::vector<std::string>& flags = {"--debug"}) {
    if (folder.empty()) {
      folder = temp / ("data-" + name);
      fs::copy(data, folder, fs::copy_options::recursive);
    }
    const fs::path scriptFile = temp / (name + ".txt");
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args{"--headless", "--frames", std::to_string(frames), "--device", "seed=1",
                                  "--data-dir", folder.string(), "--remote-config", (temp / "remote.json").string(),
                                  "--input", scriptFile.string(), "--log", (temp / (name + ".log")).string(),
                                  "--dump-ui", (temp / (name + ".json")).string()};
    args.insert(args.end(), flags.begin(), flags.end());
    for (const auto& fact : _device) args.insert(args.end(), {"--device", fact});
    const fs::path frameworkLogs = folder / "offline_logs" / "revaruv";
    std::map<fs::path, std::uintmax_t> before;
    if (fs::is_directory(frameworkLogs))
      for (const auto& file : fs::directory_iterator(frameworkLogs)) before[file.path()] = file.file_size();
    Run run;
    run.status = RunApp(args, temp / (name + ".out"));
    run.log = ReadFile(temp / (name + ".log"));
    run.dump = engine::Json::parse(ReadFile(temp / (name + ".json")), nullptr, false);
    if (fs::is_directory(frameworkLogs)) {
      std::vector<fs::path> files;
      for (const auto& file : fs::directory_iterator(frameworkLogs)) files.push_back(file.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        const std::string text = ReadFile(file);
        const auto found = before.find(file);
        run.frameworkLog += text.substr(found == before.end() ? 0 : std::min<std::size_t>(found->second, text.size()));
      }
    }
    return run;
  }

  // Opens the level and taps each of its differences on the upper picture, where a launch that
  // only opened it (on the same data and seed, so the same picture) found them; on the default
  // screen the dump's rectangles are in the script's design units.
  std::string WinScript() {
    if (!_winScript.empty()) return _winScript;
    const Run look = Launch("look", std::string(kOpenLevel) + "wait 120\n", 900);
    std::string script = std::string(kOpenLevel) + "wait 120\n";
    const std::string diffs = std::string(kPicture) + "/Origin/Diffs/Diff";
    int found = 0;
    for (int id = 1;; ++id) {
      const engine::Json* patch = FindIn(look.dump, diffs + std::to_string(id) + "/Patch");
      if (!patch) break;
      const auto& r = (*patch)["rect"];
      const double x = r[0].get<double>() + r[2].get<double>() / 2, y = r[1].get<double>() + r[3].get<double>() / 2;
      script += "tap " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + "\nwait 30\n";
      ++found;
    }
    EXPECT_GT(found, 0) << look.log;
    return _winScript = script;
  }
  static std::string TextAt(const engine::Json& dump, const std::string& path) {
    const engine::Json* node = FindIn(dump, path);
    return node && node->value("active", false) ? node->value("text", "") : "<none>";
  }
  static bool On(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }
  static void ExpectQxLaunch(const Run& run) {
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_FALSE(run.dump.is_discarded());
    EXPECT_TRUE(On(run.log, "[JixGameAdsBuilder] startup ads group: requested=QX, actual=QX."));
    EXPECT_TRUE(On(run.log, "[PlexaAds InitSdk]"));
  }

  engine::TempDir temp{"ads-qx-road"};
  fs::path data = temp / "data";

 private:
  void SeedRecord(int level, int gold) { SeedPlayerRecord(data, engine::Json{{"_level", level}, {"_gold", gold}}); }
  std::vector<std::string> _device;
  std::string _winScript;
};

TEST_F(AdsQxRoadTest, TheWinOfLevelElevenShowsThePlexaCardAtMainWinAndItsCloseLeadsToTheWinScreen) {
  StartOnQx();
  const Run shown = Launch("shown", WinScript() + "wait 60\n", 1800);
  ExpectQxLaunch(shown);
  ASSERT_TRUE(Shown(shown.dump, kAdScreen)) << shown.log;
  EXPECT_EQ(TextAt(shown.dump, "PlexaAdScreen/Card/Title"), "PLEXA");
  EXPECT_EQ(TextAt(shown.dump, "PlexaAdScreen/Card/Placement"), "main_win");
  EXPECT_FALSE(Shown(shown.dump, kWinScreen)) << "the win screen waits for the close";
  EXPECT_FALSE(On(shown.log, "TryShow Native-Interstitial")) << "not a low-end device";

  const Run closed = Launch("closed", WinScript() + kWatchAndClose, 2100);
  ExpectQxLaunch(closed);
  EXPECT_EQ(FindIn(closed.dump, kAdScreen), nullptr);
  EXPECT_TRUE(Shown(closed.dump, kWinScreen)) << closed.log;
}

TEST_F(AdsQxRoadTest, ALowEndDeviceTakesTheNativeInterstitialAtTheWin) {
  // 2 GB counts as low end; the native format has no ad-free start time here.
  StartOnQx({{"low_end_device_rule", R"({"field":"memory_size","op":"<=","value":3072})"},
             {"nads_config", R"({"free_s":0})"}},
            {"memory-mb=2048"});
  const Run run = Launch("native", WinScript() + "wait 60\n", 1800);
  ExpectQxLaunch(run);
  EXPECT_TRUE(On(run.log, "TryShow Native-Interstitial"));
  EXPECT_TRUE(On(run.log, "ShowNativeInterstitialAd: True"));
  EXPECT_TRUE(On(run.log, "onRequestShow! Scene:main_win"));
  ASSERT_TRUE(Shown(run.dump, kAdScreen)) << run.log;
  EXPECT_EQ(TextAt(run.dump, "PlexaAdScreen/Card/Title"), "PLEXA");
  EXPECT_NE(TextAt(run.dump, "PlexaAdScreen/Card/AdTitle"), "<none>") << "the native ad's own title";
  EXPECT_NE(TextAt(run.dump, "PlexaAdScreen/Card/ActionButton/Label"), "<none>") << "and its call to action";
}

TEST_F(AdsQxRoadTest, AHintWithoutCoinsIsPaidByARewardedAdWatchedToItsEnd) {
  StartOnQx();
  // The rewarded unit loads after the engine's start; the hint button then asks for it.
  const Run run = Launch("hint", std::string(kOpenLevel) + "wait 300\ntap 930 206\n" + kWatchAndClose, 1500);
  ExpectQxLaunch(run);
  EXPECT_TRUE(On(run.log, "showRewardedAd[main_hint]")) << "the rewarded unit, not the interstitial fallback";
  EXPECT_FALSE(On(run.log, "fallback_main_hint"));
  EXPECT_TRUE(On(run.log, "Relay Event onUserRewarded"));
  EXPECT_TRUE(On(run.log, "LogEvent MavoAnalytics:level_hint"));
  EXPECT_EQ(FindIn(run.dump, kAdScreen), nullptr);
  EXPECT_FALSE(Shown(run.dump, "UIRoot/TipRoot/ADLoadingView"));
  EXPECT_TRUE(Shown(run.dump, "UIRoot/FixedRoot/LevelView/SafeArea/TopTipMask")) << "the hint's spotlight";
  EXPECT_EQ(TextAt(run.dump, "UIRoot/FixedRoot/LevelView/SafeArea/TopBar/CoinLabel/Num"), "0");
}

TEST_F(AdsQxRoadTest, TheLevelScreenShowsTheBannerAtTheBottomAndTheHomeScreenNone) {
  StartOnQx();
  const Run home = Launch("home", "after screen UIRoot/FixedRoot/MainView timeout 600\nwait 120\n", 900);
  ExpectQxLaunch(home);
  EXPECT_TRUE(Shown(home.dump, "UIRoot/FixedRoot/MainView"));
  EXPECT_EQ(FindIn(home.dump, "PlexaAdBanner"), nullptr);

  const Run level = Launch("level", std::string(kOpenLevel) + "wait 120\n", 900);
  ExpectQxLaunch(level);
  EXPECT_TRUE(On(level.log, "[PlexaAdsBanner]Show Ads Success"));
  ASSERT_TRUE(Shown(level.dump, "PlexaAdBanner")) << level.log;
  EXPECT_EQ(TextAt(level.dump, "PlexaAdBanner/Bar/Label"), "PLEXA banner");
  const engine::Json* bar = FindIn(level.dump, "PlexaAdBanner/Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ((*bar)["rect"], (engine::Json{0.0, 0.0, 1080.0, 100.0})) << "the bottom of the screen, its whole width";
}

// The mock configuration extras take effect only in a debug run: a release run says it ignores
// them and starts the engine on the real providers, as every other launch here.
TEST_F(AdsQxRoadTest, TheMockExtrasTakeTheMockProvidersInADebugRunAndChangeNothingInARelease) {
  constexpr const char* kMockLine = "Use PlexaAds config mock providers because mavo_enable_mock=true in debug mode.";
  constexpr const char* kIgnoredLine = "launch extras (--extra) are ignored";
  const struct {
    const char* name;
    bool debug;
    const char* initPlatforms;
    const char* bannerPaid;  // the banner's paid impression: where its unit came from
  } cases[] = {
      {"mock-debug", true, "initParam:MOCK:",
       "ad_platform: MOCK, ad_revenue: 0.0025, ad_source: TestNetwork, ad_unit_name: mock_banner_id,"},
      {"mock-release", false, "initParam:MAX:ULP:ADMOB:",
       "ad_platform: MAX, ad_revenue: 0.0025, ad_source: TestNetwork, ad_unit_name: 00000000000000a1,"},
  };
  StartOnQx();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> flags{"--extra", "mavo_debug=1", "--extra", "mavo_enable_mock=1"};
    if (c.debug) flags.push_back("--debug");
    const Run run = Launch(c.name, std::string(kOpenLevel) + "wait 120\n", 900, {}, flags);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::string& framework = run.frameworkLog;
    EXPECT_TRUE(On(framework, "[JixGameAdsBuilder] startup ads group: requested=QX, actual=QX.")) << run.log;
    EXPECT_TRUE(On(framework, "[PlexaAds InitSdk]"));
    EXPECT_TRUE(On(framework, c.initPlatforms));
    EXPECT_EQ(On(run.log, kMockLine), c.debug) << run.log;
    EXPECT_EQ(On(framework, kMockLine), c.debug);
    EXPECT_EQ(On(framework, "mock_"), c.debug) << "a mock provider's answer";
    EXPECT_EQ(On(run.log, kIgnoredLine), !c.debug) << run.log;
    EXPECT_TRUE(On(framework, "[PlexaAdsBanner]Show Ads Success"));
    EXPECT_TRUE(On(framework, c.bannerPaid));
    EXPECT_TRUE(Shown(run.dump, "PlexaAdBanner")) << "the banner under the level either way";
  }
}

}  // namespace
