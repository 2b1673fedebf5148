// [JixGameAdsBuilder] the ads group of each launch: the stored keys and their precedence, remote
// snapshots cached for the next launch only, the debug flip and reset, and the engine each group
// builds.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/ads/plexa/MavoPlexaAds.h"
#include "framework/core/remoteconfig/IRemoteConfigGetter.h"
#include "game/integration/JixGameAdsBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/play/LevelInterstitial.h"
#include "game/tests/FoundationFixture.h"
#include "game/tests/play/PlayFixture.h"
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

namespace game {
namespace {

namespace fw = mavo::sdk::framework;
using Status = fw::RemoteConfigLastFetchStatus;

// A snapshot with a fixed fetch status and one configuration string. The other getters answer
// neutral values, so a test's outcome turns on those two inputs alone.
class FixedSnapshot final : public fw::IRemoteConfigGetter {
 public:
  FixedSnapshot(Status status, std::optional<std::string> config) : _status(status), _config(std::move(config)) {}
  bool IsActive() const override { return true; }
  std::optional<int64_t> LastFetchTime() const override { return std::nullopt; }
  Status LastFetchStatus() const override { return _status; }
  std::optional<fw::RemoteConfigFetchFailureReason> LastFetchFailureReason() const override { return std::nullopt; }
  std::optional<int64_t> ThrottledEndTime() const override { return std::nullopt; }
  bool GetBool(std::string_view) const override { return false; }
  std::string GetString(std::string_view name) const override {
    // Answers under the builder's own key alone. A nullopt config reads as an empty string, which
    // is how the "no value" row reaches the builder's "is empty" branch.
    return name == JixGameAdsBuilder::RemoteConfigKey ? _config.value_or("") : std::string();
  }
  double GetDouble(std::string_view) const override { return 0; }
  int64_t GetLong(std::string_view) const override { return 0; }

 private:
  Status _status;
  std::optional<std::string> _config;
};

// The helpers are static because what they drive is the stored keys and the builder's static
// calls; the fixture itself holds just the log.
class JixGameAdsBuilderTest : public testing::FoundationTest {
 protected:
  static void Store(const std::map<std::string, std::string>& values) {
    // Adds or overwrites keys and removes none, so leftovers of an earlier case stay unless the
    // test resets first.
    for (const auto& [key, value] : values) engine::Preferences::Instance().SetString(key, value);
    engine::Preferences::Instance().Save();  // a relaunch reads the file
  }
  static std::string Stored(const char* key) { return engine::Preferences::Instance().GetString(key, "<none>"); }
  // A new launch: the builder is made again from the stored keys.
  static JixGameAdsBuilder& Relaunch() {
    // The builder picks its group when it is made, so stored keys count after this reset and not
    // before. Take the returned reference anew after each relaunch, as the tests here do.
    engine::ResetRegistry::ResetAll();
    return JixGameAdsBuilder::Instance();
  }
  static void Snapshot(Status status, std::optional<std::string> config) {
    JixGameAdsBuilder::UpdateFromSnapshot(std::make_shared<FixedSnapshot>(status, std::move(config)));
  }

  engine::LogCapture log;
};

TEST_F(JixGameAdsBuilderTest, TheLaunchsGroupIsTheDebugOverrideElseTheRemoteCacheElseMax) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> stored;
    std::string group;
    // Empty means the row makes no claim about warnings, not that none may be logged.
    std::string warning;
  };
  // In the row with two bad spellings, "x" in the debug key is rejected with a warning and the
  // lookup goes on to the remote key, where " qx " is trimmed and upper-cased to QX. The legacy
  // row must stay last, because the check after the loop reads the log of the final relaunch.
  const std::vector<Case> cases = {
      {"fresh", {}, "MAX", ""},
      {"remote cache", {{"jix_remote_ads_group_name_v2", "QX"}}, "QX", ""},
      {"debug over remote", {{"jix_debug_ads_group_name", "QX"}, {"jix_remote_ads_group_name_v2", "MAX"}}, "QX", ""},
      {"an unknown stored value", {{"jix_remote_ads_group_name_v2", "admob"}}, "MAX",
       "[JixGameAdsBuilder] invalid ads group value in jix_remote_ads_group_name_v2: admob, fallback to MAX."},
      {"an invalid override falls to the cache", {{"jix_debug_ads_group_name", "x"}, {"jix_remote_ads_group_name_v2", " qx "}},
       "QX", "[JixGameAdsBuilder] invalid ads group value in jix_debug_ads_group_name: x, fallback to MAX."},
      {"the legacy key is not read", {{"jix_local_ads_group_name", "QX"}}, "MAX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JixGameAdsBuilder::DebugResetGroupName();  // the three keys gone
    Store(c.stored);
    // Cleared after the reset and before the relaunch, so a warning found below comes from this
    // row's start.
    log.Clear();
    JixGameAdsBuilder& builder = Relaunch();
    EXPECT_EQ(builder.AdsGroupName(), c.group);
    if (!c.warning.empty()) EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
    // Holds trivially for rows that never stored the legacy key; the last row is the one that
    // shows the deletion.
    EXPECT_EQ(Stored(JixGameAdsBuilder::LegacyGroupKey), "<none>") << "deleted at start";
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[JixGameAdsBuilder] cleared legacy mixed-source ads group cache: QX."));
}

TEST_F(JixGameAdsBuilderTest, ASuccessfulSnapshotCachesAValidGroupForTheNextLaunchOnly) {
  JixGameAdsBuilder& builder = Relaunch();
  struct Case {
    const char* what;
    Status status;
    std::optional<std::string> config;
    // Rows run in order on one store, so this is also the state the next row starts from.
    std::string cached;  // the remote key afterwards
    // Empty is strict here: the row must log nothing at all.
    std::string line;
  };
  // The first row turns " qx " into a stored QX, and the next six leave it there, even the failed
  // and pending ones that offer MAX. The last row is readable JSON without the field, which counts
  // as MAX and replaces QX, whereas an empty config keeps the cache. For the unreadable row just
  // the message's fixed beginning is compared.
  const std::vector<Case> cases = {
      {"qx with blanks", Status::Success, R"({"ads_sdk":" qx "})", "QX",
       "[JixGameAdsBuilder] remote ads group cache changed: 无 -> QX, next launch effective group: QX."},
      {"the same again", Status::Success, R"({"ads_sdk":"QX"})", "QX", "[JixGameAdsBuilder] remote ads group unchanged: QX."},
      {"a failed fetch keeps the cache", Status::Failure, R"({"ads_sdk":"MAX"})", "QX",
       "[JixGameAdsBuilder] remote config fetch failed, keep next launch ads group: QX."},
      {"a pending fetch keeps the cache", Status::Pending, R"({"ads_sdk":"MAX"})", "QX", ""},
      {"no value", Status::Success, std::nullopt, "QX",
       "[JixGameAdsBuilder] remote config revaruv_ads_config is empty, keep next launch ads group: QX."},
      {"an invalid value", Status::Success, R"({"ads_sdk":"admob"})", "QX",
       "[JixGameAdsBuilder] remote config revaruv_ads_config.ads_sdk is invalid: admob, keep next launch ads group: QX."},
      {"unreadable", Status::Success, "{oops", "QX", "[JixGameAdsBuilder] update ads group cache from remote config failed: "},
      {"without ads_sdk reads as MAX", Status::Success, R"({"other":1})", "MAX",
       "[JixGameAdsBuilder] remote ads group cache changed: QX -> MAX, next launch effective group: MAX."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    Snapshot(c.status, c.config);
    EXPECT_EQ(Stored(JixGameAdsBuilder::RemoteGroupKey), c.cached);
    if (c.line.empty()) {
      // The streamed front() is evaluated on failure alone, when at least one line exists, so an
      // empty log is no problem.
      EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    } else {
      EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
    // This builder was made before the first row stored QX, so it stays on MAX while the cache
    // moves under it.
    EXPECT_EQ(builder.AdsGroupName(), "MAX") << "the running launch keeps its group";
  }
  // Outside the table because Snapshot always wraps a real getter.
  JixGameAdsBuilder::UpdateFromSnapshot(nullptr);
  EXPECT_TRUE(log.Contains("[JixGameAdsBuilder] ignore remote config getter update: getter is null."));
}

TEST_F(JixGameAdsBuilderTest, TheDebugFlipShadowsTheCacheUntilTheReset) {
  Store({{"jix_remote_ads_group_name_v2", "MAX"}});
  JixGameAdsBuilder& builder = Relaunch();
  EXPECT_EQ(JixGameAdsBuilder::DebugChangeGroupName(), "QX");
  EXPECT_TRUE(log.Contains("[JixGameAdsBuilder] debug override ads group: MAX -> QX, will take effect next launch."));
  // The running group comes first, then the one the stored keys would give at the next launch.
  EXPECT_EQ(builder.CurrentAndNextAdsGroupInfo(), "MAX 下次: QX");
  EXPECT_EQ(Relaunch().AdsGroupName(), "QX");
  JixGameAdsBuilder::DebugResetGroupName();
  // The remote key held MAX as well, so this answer alone would not prove that it was removed; the
  // two key checks below do.
  EXPECT_EQ(JixGameAdsBuilder::NextLaunchAdsGroupName(), "MAX");
  EXPECT_EQ(Stored(JixGameAdsBuilder::DebugGroupKey), "<none>");
  EXPECT_EQ(Stored(JixGameAdsBuilder::RemoteGroupKey), "<none>");
  EXPECT_EQ(Relaunch().AdsGroupName(), "MAX");
}

TEST_F(JixGameAdsBuilderTest, EachGroupBuildsItsEngine) {
  // The cast gives null for any other engine type, so the check is on the concrete class. Nothing
  // is stored yet, hence MAX.
  EXPECT_TRUE(std::dynamic_pointer_cast<fw::ads::MaxMavoAds>(Relaunch().BuildAds()));
  EXPECT_TRUE(log.Contains("[JixGameAdsBuilder] startup ads group: requested=MAX, actual=MAX."));
  Store({{"jix_remote_ads_group_name_v2", "QX"}});
  const auto plexa = Relaunch().BuildAds();
  EXPECT_TRUE(std::dynamic_pointer_cast<fw::ads::plexa::MavoPlexaAds>(plexa));
  // The engine's platform name differs from the group name: group QX reports PLEXA.
  EXPECT_EQ(plexa->AdPlatform(), "PLEXA");
}

// A launch on "QX": the game's level interstitial goes through the framework to the Plexa engine's
// unit and shows as the plug-in's PLEXA card under the win placement; its close ends the road once.
class JixGameAdsBuilderRoadTest : public testing::PlayTest {
 protected:
  // The plug-in and its call gate answer on their own threads: short frames until `done` holds (or
  // a generous bound of real time on a loaded machine passes); the keeper's checks need frame time.
  template <class Done>
  bool Pump(Done done) {
    // Real time, not frame time, since the awaited answers come from other threads. A condition
    // that never holds ends in a failed assertion instead of a hang.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < bound) {
      platform::plexaadsplugin::PlexaAdsPluginLibrary::Flush();
      Step(0.02f);
      std::this_thread::yield();
    }
    // Asked once more, so success on the last frame before the bound still counts. The predicate
    // runs repeatedly and must have no side effects.
    return done();
  }
};

TEST_F(JixGameAdsBuilderRoadTest, AQxLaunchShowsTheWinInterstitialAsThePlexaCard) {
  using Plugin = platform::plexaadsplugin::PlexaAdsPluginLibrary;
  // Must be stored before the framework starts, because the launch's group is settled from the
  // keys then.
  engine::Preferences::Instance().SetString(JixGameAdsBuilder::RemoteGroupKey, "QX");
  Remote({});
  auto& network = platform::adnetwork::TestAdNetwork::Instance();  // the plug-in's ads come from its fill rules
  network.GetSettings().loadLatency = 0;
  ASSERT_TRUE(network.ApplySetting("ads-fill", "all"));
  testing::StartFramework();
  ASSERT_TRUE(Pump([] { return fw::LegacySDKProxy::IsAdsReady(); })) << "the plug-in starts";
  ASSERT_EQ(JixGameAdsBuilder::Instance().AdsGroupName(), "QX");
  // Without a fetched engine profile each full-screen unit waits out the profile's 15 s, then loads from the
  // default configuration (the rewarded first, then the interstitial).
  for (int i = 0; i < 80 && !fw::LegacySDKProxy::IsInterstitialAdReady(); ++i) {
    // Up to 80 rounds of 0.5 s give 40 s of frame time, enough for two 15 s waits one after the
    // other.
    Plugin::Flush();
    Seconds(0.5f);
  }
  ASSERT_TRUE(Pump([] { return fw::LegacySDKProxy::IsInterstitialAdReady(); })) << "the Plexa unit loads";
  UserInfoManager::Instance().Data().SetPlayerLevel(11, false);
  // Counts calls instead of setting a flag, so a second continuation would show.
  int continued = 0;
  LevelInterstitial::Instance().TryPlayInterstitial(LevelType::Main, LevelInterstitialType::success,
                                                    [&continued] { ++continued; });
  ASSERT_TRUE(Pump([] { return engine::FindObject(Plugin::kAdScreen) != nullptr; }));
  engine::GameObject* screen = engine::FindObject(Plugin::kAdScreen);
  EXPECT_EQ(screen->Find("Card/Title")->GetComponent<engine::Text>()->text, "PLEXA");
  std::string shown;
  // Keeps the last show call; its first argument is a numeric id, which is turned back into the
  // placement name.
  for (const auto& call : Plugin::Calls())
    if (call.method == "showInterstitialAd") shown = Plugin::PlacementOf(std::stoll(call.args.at(0)));
  EXPECT_EQ(shown, "main_win");
  EXPECT_EQ(continued, 0) << "waits for the close";
  screen->Find("Card/CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
  // Waits for the first call, then one more second gives a duplicate the chance to arrive before
  // the exact count is checked.
  ASSERT_TRUE(Pump([&] { return continued > 0; }));
  Seconds(1);
  EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace game
