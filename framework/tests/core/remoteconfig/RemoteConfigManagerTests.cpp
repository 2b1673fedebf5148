#include "framework/core/remoteconfig/RemoteConfigManager.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "framework/core/ads/records/AdsConfig.h"
#include "framework/core/analytics/contract/AnalyticsConfig.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/remoteconfig/RemoteConfigUtils.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// The platform monitor's place: the test says which networks are up.
class ScriptedNetwork final : public INetworkConnectivityMonitor {
 public:
  // Completes at once, so NetworkUtils::Initialize has nothing to wait for on the monitor's side.
  engine::Task<bool> Initialize() override { return engine::FromResult(true); }
  void SetNetworkStatusListener(Listener listener) override { _listener = std::move(listener); }
  // Reports no network when asked; a connection becomes known only through Report.
  std::vector<NetworkConnection> GetNetConnectivity() override { return {}; }
  // Calls the listener inside this call, so one has to be set before the first Report.
  void Report(std::vector<NetworkConnection> networks) { _listener(std::move(networks)); }

 private:
  Listener _listener;
};

// The list starts non-empty on purpose: {1, 2, 3} after a read shows that defaults were used, and
// {5} alone shows that the list was replaced.
struct Chest {
  std::vector<int> coins{1, 2, 3};
  int level = 0;
};
// The JSON library finds this by argument lookup when a Chest is read. A key the text lacks keeps
// the member's present value, so {"coins": [9]} leaves level at 0.
void from_json(const engine::Json& json, Chest& chest) {
  chest.coins = json.value("coins", chest.coins);
  chest.level = json.value("level", chest.level);
}

class RemoteConfigManagerTest : public FrameworkTest {
 protected:
  // Looks the instance up at each call, because NextRun resets the manager in the middle of a test
  // and a kept reference would not follow it.
  RemoteConfigManager& Manager() { return RemoteConfigManager::Instance(); }
  // Workers are drained before each step, so what they finished is there for that step to pick up.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
  }
  // Gives a task up to 120 frames, two seconds of engine time at 1/60 each. The assertion returns
  // from this helper only, so after a failure the calling test still runs on.
  void Await(engine::Task<void> task) {
    for (int i = 0; i < 120 && !task.IsCompleted(); ++i) Frames(1);
    ASSERT_TRUE(task.IsCompleted());
  }
  // Snapshots published from now on.
  void CountSnapshots() {
    // A subscription may deliver the current snapshot first; the one frame below lets it arrive
    // and the clear drops it, so seen holds later ones only.
    _snapshots = Manager().ObserveConfigGetter().Subscribe([this](const RemoteConfigManager::Getter& getter) {
      seen.push_back(getter);
    });
    Frames(1);
    seen.clear();
  }
  // A new run on the same data folder: the stand-in and the service as at process start.
  void NextRun(const std::string& source) {
    _snapshots.Dispose();
    standIns.remote.Reset();
    RemoteConfigManager::Reset();
    standIns.remote.SetSource(source);
  }

  engine::LogCapture log;
  std::vector<RemoteConfigManager::Getter> seen;

 private:
  // Declared after seen, so it is destroyed before the vector its callback writes to.
  engine::Subscription _snapshots;
};

TEST_F(RemoteConfigManagerTest, TheDeploymentIntervalIsClampedToFifteenMinutesAndOneDay) {
  // One minute (60000 ms) rises to the 900000 ms floor, two days fall to the 86400000 ms ceiling,
  // one hour passes unchanged, and a negative interval counts as too short.
  struct Case {
    int64_t deployment, applied;
  } cases[] = {{60000, 900000}, {172800000, 86400000}, {3600000, 3600000}, {-5, 900000}};
  for (const Case& c : cases) EXPECT_EQ(RemoteConfigManager::ClampFetchInterval(c.deployment), c.applied);

  // Without a framework core the interval is the default one, and a forced fetch puts it back.
  Await(Manager().ForceFetch());
  EXPECT_EQ(standIns.remote.GetConfigSettings().minimumFetchIntervalMs, RemoteConfigManager::DefaultFetchIntervalMs);
  EXPECT_EQ(standIns.remote.GetConfigSettings().fetchTimeoutMs, RemoteConfigManager::FetchTimeoutMs);
}

TEST_F(RemoteConfigManagerTest, ValuesResolveThroughConversionRemoteSpecAndNeutral) {
  RemoteConfigSpec::RegisterRuntimeDefaultValue("runtime_only", std::string("from the game"));
  // Only "sdk_app_rater" is scripted while the test asks for "app_rater", so the text can be found
  // only if the key is converted first. "runtime_only" has no remote value and comes from the
  // registered default; "nobody" has neither and ends at the neutral value.
  standIns.RemoteValues({{"sdk_app_rater", "converted"}, {"flag", "maybe"}, {"count", "12"}, {"empty", ""}});
  struct Case {
    const char* key;
    std::string text;
  } strings[] = {{"app_rater", "converted"}, {"runtime_only", "from the game"}, {"empty", ""}, {"nobody", ""}};
  for (const Case& c : strings) EXPECT_EQ(Manager().GetString(c.key), c.text) << c.key;
  // "maybe" is no bool and "flag" has no default registered here, so the read warns and ends at
  // the neutral false.
  EXPECT_EQ(Manager().GetBool("flag"), false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to get bool value: flag"));
  EXPECT_EQ(Manager().GetLong("count"), 12);
  EXPECT_EQ(Manager().GetInt("count"), 12);
  EXPECT_EQ(Manager().GetDouble("nobody"), 0.0);
}

TEST_F(RemoteConfigManagerTest, AValueThatDoesNotConvertWarnsAndFallsBackToTheDescribedDefault) {
  // Each default differs from its type's neutral value (true, 0.25, 7 against false, 0.0, 0), so a
  // result shows which of the two fallbacks was taken.
  RemoteConfigSpec::RegisterRuntimeDefaultValue("switch", true);
  RemoteConfigSpec::RegisterRuntimeDefaultValue("ratio", 0.25);
  RemoteConfigSpec::RegisterRuntimeDefaultValue("count", int64_t{7});
  standIns.RemoteValues({{"switch", "maybe"}, {"ratio", "a quarter"}, {"count", "seven"}, {"bare", "?"}});
  EXPECT_EQ(Manager().GetBool("switch"), true);
  EXPECT_EQ(Manager().GetDouble("ratio"), 0.25);
  EXPECT_EQ(Manager().GetLong("count"), 7);
  EXPECT_EQ(Manager().GetLong("bare"), 0) << "no default: the neutral value";
  // Every key was read once above, so its warning has to stand in the log exactly once.
  for (const char* line : {"Failed to get bool value: switch", "Failed to get double value: ratio",
                           "Failed to get long value: count", "Failed to get long value: bare"})
    EXPECT_EQ(log.Count(line), 1) << line;
  EXPECT_FALSE(log.Contains("value from default values")) << "the defaults themselves read";
}

TEST_F(RemoteConfigManagerTest, TwoFetchesInOneFramePublishOneSnapshot) {
  standIns.remote.SetScriptedDocument(R"({"entries": {"k": "v"}})");
  CountSnapshots();
  // No frame runs between the two calls, so the second finds the first still loading. It completes
  // at once without a result of its own, and only the first is awaited.
  auto first = Manager().FetchAndActivate();
  auto second = Manager().FetchAndActivate();
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_TRUE(log.Contains("FetchAndActivate skipped: already loading."));
  Await(std::move(first));
  // Two more frames give a surplus snapshot the chance to show up before the count is checked.
  Frames(2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.front()->GetString("k"), "v");
  EXPECT_EQ(seen.front()->LastFetchStatus(), RemoteConfigLastFetchStatus::Success);
}

TEST_F(RemoteConfigManagerTest, AnOfflineStartUsesTheKeptValuesAndFetchesWhenTheNetworkReturns) {
  const std::string source = "file:///served/remote_config.json";
  standIns.remote.SetSource(source);
  standIns.remote.SetScriptedDocument(R"({"entries": {"k": "cached"}})");
  // This first run leaves the fetched set on disk, which the run after NextRun starts from.
  Await(Manager().FetchAndActivate());

  NextRun(source);
  engine.GetClock().Advance(std::chrono::hours(3));  // past the minimum interval
  auto network = std::make_shared<ScriptedNetwork>();
  // The scripted monitor has to be in place before NetworkUtils and the manager start, since
  // Report later relies on a listener having been set.
  NetworkUtils::SetMock(network);
  Await(NetworkUtils::Initialize());
  // Prepare alone makes the kept set readable; no request is needed for it.
  Await(Manager().Prepare());
  EXPECT_EQ(Manager().GetString("k"), "cached") << "the kept set is active before any request";
  CountSnapshots();
  // The one failing fetch is used up by Initialize, so the fetches after it succeed. A failed
  // fetch still publishes a snapshot: its status says Failure while the values stay the cached
  // ones.
  standIns.remote.FailNextFetches(1);
  Await(Manager().Initialize());
  Frames(2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back()->LastFetchStatus(), RemoteConfigLastFetchStatus::Failure);
  EXPECT_EQ(Manager().GetString("k"), "cached");

  // The advances add up and seen is not cleared, so the counts are running totals on top of the
  // snapshot from Initialize. At 0 minutes the return of the network fetches at once, as the last
  // fetch failed: 2. At 30 minutes the fresh success still holds: 2. At 61 minutes it is too old
  // and a third snapshot comes.
  struct Step {
    std::chrono::minutes later;
    size_t snapshots;  // after going off line and back
  } steps[] = {{std::chrono::minutes(0), 2}, {std::chrono::minutes(30), 2}, {std::chrono::minutes(31), 3}};
  standIns.remote.SetScriptedDocument(R"({"entries": {"k": "fresh"}})");
  for (const Step& step : steps) {
    engine.GetClock().Advance(step.later);
    // An empty list means off line. It goes first in each round so that Wifi is a return of the
    // network and not a repeat of the same state.
    network->Report({});
    Frames(2);
    network->Report({NetworkConnection::Wifi});
    Frames(4);
    EXPECT_EQ(seen.size(), step.snapshots) << step.later.count();
  }
  EXPECT_EQ(Manager().GetString("k"), "fresh");
}

TEST_F(RemoteConfigManagerTest, ObjectsAndJsonRecordsReadWithTheirFallbacks) {
  // This default is valid JSON while the remote text under the same key is broken, so the object
  // read has something to fall back to.
  RemoteConfigSpec::RegisterRuntimeDefaultValue("chest_fallback", std::string(R"({"coins": [9]})"));
  standIns.RemoteValues({{"chest", R"({"coins": [5], "level": 2})"},
                         {"chest_fallback", "{broken"},
                         {"chest_broken", "{broken"},
                         {"n", "7"}});
  auto chest = Manager().GetObject<Chest>("chest");
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->coins, std::vector<int>{5}) << "a list is replaced, not merged";
  EXPECT_EQ(chest->level, 2);
  // The remote "{broken" fails to parse and is logged with its raw text; the registered default is
  // parsed in its place and gives {9}.
  auto fallback = Manager().GetObject<Chest>("chest_fallback");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->coins, std::vector<int>{9});
  EXPECT_TRUE(log.Contains("GetRemoteConfig parse json error, key: chest_fallback, json: {broken."));
  // Broken text without a default gives no object at all, unlike GetJsonConfig below, which hands
  // back a default-built Chest.
  EXPECT_EQ(Manager().GetObject<Chest>("chest_broken"), std::nullopt);
  // A bare number is a whole JSON text too, so a plain integer type reads the same way as a
  // struct.
  EXPECT_EQ(Manager().GetObject<int64_t>("n"), 7);

  EXPECT_EQ(Manager().GetJsonConfig<Chest>("chest").level, 2);
  EXPECT_EQ(Manager().GetJsonConfig<Chest>("missing").coins, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Manager().GetJsonConfig<Chest>("chest_broken").coins, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(log.Contains("Failed to parse JSON config: chest_broken"));
}

TEST_F(RemoteConfigManagerTest, TheFrameworkRecordsReadFromTheirKeysWithDefaultsForBadValues) {
  // The set mixes good records, a value of the wrong type ("never" for a number) and text that is
  // no JSON, to show that one bad record leaves the reads of the others alone.
  standIns.RemoteValues({{"iads_config", R"({"free_s": 30, "scene": "win|home", "amazon_enable": false})"},
                         {"rads_config", R"({"reset_ads": false})"},
                         {"nads_config", R"({"free_s": "never"})"},
                         {"bads_config", "{broken"},
                         {"analytics_config", R"({"cap": ["firebase"], "init_delay_s": 3})"}});
  const AdInterstitialConfig interstitial = Manager().GetIadsConfig();
  EXPECT_EQ(interstitial.FreeInSecond, 30);
  // The one text "win|home" is split at the bar into two scene names.
  EXPECT_EQ(interstitial.Scenes(), (std::vector<std::string>{"win", "home"}));
  EXPECT_FALSE(interstitial.AmazonEnable);
  EXPECT_FALSE(Manager().GetRadsConfig().ResetAds);
  // The failed read gives the record's own default of 600 seconds, and the warning names the key.
  EXPECT_EQ(Manager().GetNadsConfig().FreeInSecond, 600);
  EXPECT_TRUE(log.Contains("Failed to parse JSON config: nads_config"));
  EXPECT_EQ(Manager().GetBadsConfig().AutoDisposeIntervalInMinutes, 5);
  EXPECT_TRUE(log.Contains("Failed to parse JSON config: bads_config"));
  const AnalyticsConfig analytics = Manager().GetAnalyticsConfig();
  EXPECT_EQ(analytics.Capabilities, std::vector<std::string>{"firebase"});
  EXPECT_EQ(analytics.DelayedInSeconds, 3);
  // The scripted analytics text says nothing about expiry, so 7 is the record's default beside two
  // values that were read.
  EXPECT_EQ(analytics.ExpiredInDays, 7);

  // Without a fetched value the app description's default is read.
  standIns.RemoteValues({});
  EXPECT_EQ(Manager().GetIadsConfig().SpecialScenes().at("game_start"), 60);
}

TEST_F(RemoteConfigManagerTest, AllValuesCarryTheirSources) {
  // "r" has both a default and a remote value. It is listed once, as remote, while "d" is listed
  // with its default.
  standIns.remote.SetDefaults({{"d", "1"}, {"r", "default"}});
  standIns.RemoteValues({{"r", "remote"}});
  auto data = Manager().AllData();
  EXPECT_EQ(data["d [Default]"], "1");
  EXPECT_EQ(data["r [Remote]"], "remote");
  EXPECT_EQ(data["last_fetch_remote_config_status"], "Pending");
  EXPECT_TRUE(data.contains("last_fetch_remote_config_time"));
  // The vectors are compared element by element, so the order, "d" before "r", is part of the
  // check.
  EXPECT_EQ(Manager().AllValueRecords(),
            (std::vector<RemoteConfigValueRecord>{{"d", "1", RemoteConfigValueSource::Default},
                                                  {"r", "remote", RemoteConfigValueSource::Remote}}));
  // With an inactive getter published the dump is wholly empty: the two last_fetch entries go as
  // well as the values.
  Manager().PublishSnapshot(FirebaseRemoteConfigGetter::Inactive());
  EXPECT_TRUE(Manager().AllData().empty());
}

TEST_F(RemoteConfigManagerTest, UtilsFollowTheCurrentServiceOrAMock) {
  standIns.RemoteValues({{"k", "service"}});
  EXPECT_EQ(RemoteConfigUtils::GetString("k"), "service");
  std::vector<std::string> values;
  // The observer receives the current value first and then each change seen here. Its callback
  // writes to values by reference, so the vector is declared before the subscription and outlives
  // it.
  auto subscription = RemoteConfigUtils::ObserveString("k").Subscribe([&](const std::string& v) { values.push_back(v); });
  Frames(1);
  standIns.RemoteValues({{"k", "again"}});
  Frames(1);
  // From here on the utils have no service behind them: a read gives no value, and the
  // subscription made earlier stays silent, which is why "unseen" is missing from the list.
  RemoteConfigUtils::ClearMock();
  EXPECT_EQ(RemoteConfigUtils::GetString("k"), std::nullopt);
  standIns.RemoteValues({{"k", "unseen"}});
  Frames(1);
  EXPECT_EQ(values, (std::vector<std::string>{"service", "again"}));
}

}  // namespace
}  // namespace mavo::sdk::framework
