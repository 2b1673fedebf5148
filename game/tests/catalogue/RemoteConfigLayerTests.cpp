// [RemoteConfig] records cached by type and refreshed once after the first successful fetch;
// single values read fresh with their registered defaults.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/tests/FoundationFixture.h"
#include "game/foundation/FirebaseExtension.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

// Counts its hook runs, to see which reads were "fresh after the fetch".
class ProbeConfig : public RemoteConfig<ProbeConfig> {
 public:
  int value = 1;
  int hookRuns = 0;
  std::string remoteKey() const override { return "probe_config"; }
  // Differs from the constructor's 1 and from the remote 2 and 3, so the value alone tells where a
  // record came from.
  void InitConfig() override { value = 100; }
  void OnFetchConfigComplete() override { ++hookRuns; }
  // Accepts just the two texts the tests serve. Any other text sets the error and returns false,
  // and the value is left as it was.
  bool ReadJson(std::string_view text, std::string& error) override {
    if (text.find("\"value\":2") != std::string_view::npos) return value = 2, true;
    if (text.find("\"value\":3") != std::string_view::npos) return value = 3, true;
    error = "not a probe";
    return false;
  }
  std::string ToJson() const override { return "{\"value\":" + std::to_string(value) + "}"; }
};

// Keeps the two halves of a fetch apart: Remote changes what the SDK would answer, Fetched
// announces a result. A test can thus change values without an announcement and see which reads
// notice.
class RemoteConfigLayerTest : public testing::FoundationTest {
 protected:
  void Remote(std::map<std::string, std::string> values) { LegacySDKProxy::SetRemoteValues(std::move(values)); }
  void Fetched(bool success) { LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(success); }
};

TEST_F(RemoteConfigLayerTest, OneRecordPerTypeUntilTheFirstSuccessfulFetchThenOneFreshReadOnly) {
  Remote({{"probe_config", R"({"value":2})"}});
  auto first = GameConfig::GetConfig<ProbeConfig>();
  // Compares the pointers, so it asks for the same record and not merely for equal values.
  EXPECT_EQ(first, GameConfig::GetConfig<ProbeConfig>());
  EXPECT_EQ(first->value, 2);
  EXPECT_EQ(first->hookRuns, 0) << "a record from the cached configuration runs no hook";

  // The new value is already there to be read, so the unchanged record below is due to the cache
  // and not to an old remote text.
  Remote({{"probe_config", R"({"value":3})"}});
  Fetched(false);
  EXPECT_EQ(GameConfig::GetConfig<ProbeConfig>(), first) << "a failed fetch changes nothing";

  Fetched(true);
  auto fresh = GameConfig::GetConfig<ProbeConfig>();
  EXPECT_NE(fresh, first);
  EXPECT_EQ(fresh->value, 3);
  EXPECT_EQ(fresh->hookRuns, 1);
  // The fetch led to a new record and did not write into the old one, so code that still holds the
  // first keeps seeing 2.
  EXPECT_EQ(first->value, 2) << "a holder keeps the record it got";

  Remote({{"probe_config", R"({"value":2})"}});
  Fetched(true);
  EXPECT_EQ(GameConfig::GetConfig<ProbeConfig>(), fresh) << "only the first success re-reads";
}

TEST_F(RemoteConfigLayerTest, UnusableTextsGiveTheInitConfigDefaultsAndOnlyInvalidJsonIsReported) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool reported;
  };
  // A missing key, an empty text and "null" all count as nothing configured and stay quiet. Only
  // text that fails to parse leaves a pending report.
  for (const Case& c : {Case{"missing key", std::nullopt, false}, Case{"empty", std::string(), false},
                        Case{"null", std::string("null"), false}, Case{"invalid", std::string("{oops"), true}}) {
    SCOPED_TRACE(c.name);
    // Drops the cached record and the reports of the case before. Otherwise the first case's
    // record would answer for all four.
    engine::ResetRegistry::ResetAll();
    std::map<std::string, std::string> values;
    // Without a text the key is left out of the map altogether, which is a different case from a
    // key with an empty text.
    if (c.text) values["level_remote_config"] = *c.text;
    Remote(values);
    auto record = GameConfig::GetConfig<LevelRemoteConfig>();
    EXPECT_EQ(record->level_life, 5);
    EXPECT_EQ(record->max_level, 99999);
    EXPECT_EQ(FirebaseExtension::PendingCount() > 0, c.reported);
  }
}

TEST_F(RemoteConfigLayerTest, APartialTextKeepsConstructorValuesNotDefaults) {
  // The text can be read, so it is laid over a newly constructed record: the named field becomes
  // true, the others stay false, and the unknown key does no harm.
  Remote({{"function_remote_config", R"({"isOpenEvent": true, "unknown": 3})"}});
  auto record = GameConfig::GetConfig<FunctionRemoteConfig>();
  EXPECT_TRUE(record->isOpenEvent);
  EXPECT_FALSE(record->isOpenTask);
  EXPECT_FALSE(record->isOpenAtlasSystem);
}

TEST_F(RemoteConfigLayerTest, ATypeFirstReadAfterTheFetchRunsItsHookOnlyWithRemoteText) {
  // The fetch is reported before the type has ever been read, so its very first read already
  // counts as fresh and runs the hook.
  GameConfig::OnRemoteFetchComplete(true);
  Remote({{"probe_config", R"({"value":2})"}});
  EXPECT_EQ(GameConfig::GetConfig<ProbeConfig>()->hookRuns, 1);
  engine::ResetRegistry::ResetAll();
  GameConfig::OnRemoteFetchComplete(true);
  // With no remote text there is nothing fresh to announce. The record takes 100 from InitConfig
  // and the hook stays silent, although the fetch succeeded.
  Remote({});
  auto record = GameConfig::GetConfig<ProbeConfig>();
  EXPECT_EQ(record->hookRuns, 0);
  EXPECT_EQ(record->value, 100);
}

TEST_F(RemoteConfigLayerTest, SingleValuesFollowEveryReadWithTheirSpecialRules) {
  RemoteConfigManager& values = RemoteConfigManager::Instance();
  // Without fetched values the registered defaults answer.
  EXPECT_EQ(values.LevelInterstitial(), 10);
  EXPECT_EQ(values.Chest_Debris(), 9);
  EXPECT_EQ(values.eventsOpen(), 30);
  EXPECT_EQ(values.AppRater(), RemoteConfigManager::kRateConfigDefault);
  struct Case {
    const char* text;
    int debris;
  };
  // A fetched "0" is answered with 6, while "4" passes through as 4. Neither is the registered
  // default of 9, which answers only when the key is absent.
  for (const Case& c : {Case{"0", 6}, Case{"4", 4}}) {
    Remote({{"chest_debris", c.text}});
    EXPECT_EQ(values.Chest_Debris(), c.debris) << c.text;
  }
  // No fetch is announced here. The new 7 shows at once because single values are not cached as
  // the records are.
  Remote({{"level_interstitial", "7"}});
  EXPECT_EQ(values.LevelInterstitial(), 7);
  EXPECT_EQ(values.InterstitialColdTime(), 120) << "a key the fetched values lack reads the game's default";
}

TEST_F(RemoteConfigLayerTest, EventTimeModSettingIsReadOnceAndARefusedTextGivesItsDefaults) {
  Remote({{"event_time_mod_setting", "{broken"}});
  RemoteConfigManager& values = RemoteConfigManager::Instance();
  const EventTimeModSetting& first = values.GetEventTimeModSetting();
  EXPECT_EQ(first.eventStartCountDownTime, 90);
  // This text is valid, but it comes after the first read. The same object is handed out again and
  // still says 90, not 40.
  Remote({{"event_time_mod_setting", R"({"eventStartCountDownTime": 40})"}});
  EXPECT_EQ(&values.GetEventTimeModSetting(), &first);
  EXPECT_EQ(values.GetEventTimeModSetting().eventStartCountDownTime, 90);

  EXPECT_EQ(EventTimeModSetting::Def().MissCost(2), 20);
  EventTimeModSetting steeper;
  // Raising this one field to 5 lifts the cost for the same argument from 20 to 30, so the cost
  // follows the object's own settings.
  steeper.postcardClickMissErrorAddTime = 5;
  EXPECT_EQ(steeper.MissCost(2), 30);
}

}  // namespace
}  // namespace game
