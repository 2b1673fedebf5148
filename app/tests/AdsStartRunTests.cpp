// The ads service's start in a real run: the four remote ad configurations, the engine's start
// and its preloads; with an ad network that never comes up, a new try every 15 s of play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/AppRun.h"
#include "engine/testing/TempDir.h"

namespace {

using namespace app_testing;

// Where each line first appears, in the order given; npos for a missing one.
std::vector<std::size_t> Positions(const std::string& log, const std::vector<std::string>& lines) {
  std::vector<std::size_t> at;
  std::size_t from = 0;
  for (const auto& line : lines) {
    const std::size_t found = log.find(line, from);
    at.push_back(found);
    if (found != std::string::npos) from = found;
  }
  return at;
}

int Count(const std::string& log, const std::string& line) {
  int count = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  return count;
}

TEST(AdsStartRun, TheConfigurationsAreLoggedThenTheEngineStartsAndPreloads) {
  engine::TempDir temp;
  const auto log = temp / "run.log";
  ASSERT_EQ(RunApp({"--headless", "--debug", "--frames", "600", "--data-dir", (temp / "data").string(), "--log",
                    log.string()},
                   temp / "out.txt"),
            0);
  const std::string text = ReadFile(log);
  const std::vector<std::string> lines = {
      "==== ADS AdsConfig ====", "  ---> [INTERSTITIAL]: {", "  ---> [NATIVE]: {", "  ---> [REWARD]: {",
      "  ---> [BANNER]: {",      "=======================",  "MAX sdk initialize result: True", "ADS Initialized",
      "Preload rewarded canPreload!", "Preload interstitial canPreload!",
      "Skip native preload: Native ad type is not supported."};
  const auto at = Positions(text, lines);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(at[i], std::string::npos) << "missing or out of order: " << lines[i];
}

TEST(AdsStartRun, AnAdNetworkThatNeverStartsIsTriedEveryFifteenSeconds) {
  engine::TempDir temp;
  const auto log = temp / "run.log";
  // 40 s of play: the first try within the start's first seconds, then at 15 and 30 s after it.
  ASSERT_EQ(RunApp({"--headless", "--debug", "--frames", "2400", "--device", "ads-init=0", "--data-dir",
                    (temp / "data").string(), "--log", log.string()},
                   temp / "out.txt"),
            0);
  const std::string text = ReadFile(log);
  // The engine ends a failed start with its error rather than a false answer.
  EXPECT_EQ(Count(text, "Ads initialization error: [InitializationFailed] 初始化失败: MAX SDK初始化失败"), 3);
  EXPECT_EQ(Count(text, "Ads Initialize error! retry"), 3);
  EXPECT_EQ(Count(text, "ADS Initialized"), 0);
}

// A remote switch to "QX" is cached by the launch that fetched it (which plays on MAX) and taken
// by the next one, which starts the Plexa engine through the plug-in and preloads its units; a
// debug run with the mock extras starts it over the mock configuration.
TEST(AdsStartRun, ARemoteSwitchToQxStartsThePlexaEngineAtTheNextLaunch) {
  engine::TempDir temp;
  const auto remote = temp / "remote.json";
  {
    std::ofstream out(remote);
    out << R"({"entries": {"revaruv_ads_config": "{\"ads_sdk\":\" qx \"}"}})";
  }
  const auto run = [&](const std::string& name, std::vector<std::string> extra) {
    const auto log = temp / (name + ".log");
    std::vector<std::string> args{"--headless", "--frames", "1800", "--data-dir", (temp / "data").string(),
                                  "--remote-config", remote.string(), "--log", log.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunApp(args, temp / (name + ".out")), 0) << name;
    return ReadFile(log);
  };
  const std::string first = run("first", {"--debug"});
  EXPECT_NE(first.find("[JixGameAdsBuilder] startup ads group: requested=MAX, actual=MAX."), std::string::npos);
  EXPECT_NE(first.find("[JixGameAdsBuilder] remote ads group cache changed: 无 -> QX, next launch effective group: QX."),
            std::string::npos);
  EXPECT_EQ(first.find("[PlexaAds InitSdk]"), std::string::npos);

  const std::string second = run("second", {"--debug"});
  const std::vector<std::string> lines = {"[JixGameAdsBuilder] startup ads group: requested=QX, actual=QX.",
                                          "[PlexaAds InitSdk]", "MAX sdk initialize result: True", "ADS Initialized"};
  const auto at = Positions(second, lines);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(at[i], std::string::npos) << "missing or out of order: " << lines[i];
  for (const char* unit : {"[PlexaAdsRewarded]AdsKeeper === add AdsKeeperObserver",
                           "[PlexaAdsInterstitial]AdsKeeper === add AdsKeeperObserver"})
    EXPECT_NE(second.find(unit), std::string::npos) << unit;

  const std::string mock =
      run("mock", {"--debug", "--extra", "mavo_debug=true", "--extra", "mavo_enable_mock=true"});
  EXPECT_NE(mock.find("Use PlexaAds config mock providers because mavo_enable_mock=true in debug mode."),
            std::string::npos);
}

}  // namespace
