// [PlexaAdsUnits] the Plexa engine's four units over the plug-in stand-in: their answers with and
// without a native engine, the state read from the plug-in, and relay events turned into the
// framework's events with their bundles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/plexa/PlexaAdsUnits.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/tests/ads/plexa/MavoPlexaAdsTestSupport.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

using namespace testing;
namespace plexaads = ::mavo::varozu::ads::plexaads;
using Kind = ::mavo::varozu::ads::plexaads::testing::Kind;
using ::mavo::varozu::ads::plexaads::testing::Event;

class PlexaAdsUnitsTest : public MavoPlexaAdsTest {
 protected:
  // Starts the bridge's service directly and not through MavoPlexaAds. This is the one plug-in
  // call that a test without native engines finds in the record.
  void SetUp() override { ASSERT_TRUE(Settle(plexaads::PlexaAdsService::Instance().Initialize(plexaads::testing::Profile()))); }

  // The relay event of `kind` for the unit's native engine, as the plug-in would report it.
  template <class Unit>
  void Report(const std::shared_ptr<Unit>& unit, Kind kind, plexaads::AdType type) {
    // The event carries the native engine's id, so the unit must have been created successfully
    // before; NativeEngine() is dereferenced without a check.
    plexaads::PlexaAdsService::Instance().OnRelayEvent(Event(kind, type, unit->NativeEngine()->EngineId()));
  }
  // Reads the latest call of that callback. The two fallback texts differ, so a failing check
  // tells a callback that did not come from a bundle without a placement.
  std::string Placement(const framework::testing::RecordingObserver& recorder, const char* callback) {
    const auto call = recorder.Last(callback);
    return call ? call->bundle.GetString("ad_placement", "<none>") : "<no call>";
  }
};

TEST_F(PlexaAdsUnitsTest, WithoutANativeEngineEveryUnitAnswersAtOnceAndKeepsTheScene) {
  struct Case {
    const char* what;
    std::shared_ptr<SingleAdsBase> unit;
    AdCause show;
    // The table holds the units by their base type, so the placement is read through a closure
    // over the concrete one.
    std::function<std::optional<std::string>()> placement;
  };
  // Create is left out on purpose, which leaves all four without a native engine.
  auto inter = std::make_shared<PlexaAdsInterstitial>(AdUnitId{"i", ""});
  auto native = std::make_shared<PlexaAdsNativeInterstitial>(AdUnitId{"n", ""});
  auto rewarded = std::make_shared<PlexaAdsRewarded>(AdUnitId{"r", ""});
  auto banner = std::make_shared<PlexaAdsBanner>(AdUnitId{"b", ""}, nullptr);
  const std::vector<Case> cases = {
      {"interstitial", inter, AdCause::RequestFailed, [&] { return inter->Placement(); }},
      {"native", native, AdCause::RequestFailed, [&] { return native->Placement(); }},
      {"rewarded", rewarded, AdCause::InvalidInstance, [&] { return rewarded->Placement(); }},
      {"banner", banner, AdCause::RequestFailed, [&] { return banner->Placement(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Settle(c.unit->RequestLoad()), AdCause::LoadFailed);
    // The show fails, with InvalidInstance for the rewarded unit and RequestFailed for the others,
    // yet the next check finds the scene stored: it is kept before or regardless of the outcome.
    EXPECT_EQ(Settle(c.unit->RequestShow("main_win", false, {})), c.show);
    EXPECT_EQ(c.placement(), std::optional<std::string>("main_win"));
    EXPECT_FALSE(Settle(c.unit->RequestHide()));
    EXPECT_FALSE(Settle(c.unit->RequestDispose()));
    // With no plug-in status to read the banner reports Loading and the other three Created.
    EXPECT_EQ(Settle(c.unit->GetState()), c.unit->AdType() == framework::AdType::Banner ? AdState::Loading : AdState::Created);
  }
  EXPECT_TRUE(PluginLibrary::Calls().size() == 1) << "only the start reached the plug-in";
}

TEST_F(PlexaAdsUnitsTest, TheStateIsThePluginsStatusAndAnUnknownTextFaultsAllButTheNative) {
  auto inter = std::make_shared<PlexaAdsInterstitial>(AdUnitId{"inter-unit", ""});
  auto native = std::make_shared<PlexaAdsNativeInterstitial>(AdUnitId{"native-unit", ""});
  Settle(inter->Create(ConfigJson("inter-unit")));
  Settle(native->Create(ConfigJson("native-unit")));
  EXPECT_EQ(Settle(inter->GetState()), AdState::Created) << "idle";
  // Success means the request was taken, not that an ad is there: the state read next is Loading.
  EXPECT_EQ(Settle(inter->RequestLoad()), AdCause::Success);
  EXPECT_EQ(Settle(native->RequestLoad()), AdCause::Success);
  EXPECT_EQ(Settle(inter->GetState()), AdState::Loading);
  Frames(12);  // the network's latency
  EXPECT_EQ(Settle(inter->GetState()), AdState::Loaded);
  EXPECT_EQ(Settle(inter->RequestShow("main_win", true, {})), AdCause::Success);
  Frames(1);
  EXPECT_EQ(PluginLibrary::StateOf(inter->NativeEngine()->EngineId()), "showing");
  // The plug-in says "showing" but the framework state stays Loaded, so this state cannot be used
  // to tell whether an ad is on screen.
  EXPECT_EQ(Settle(inter->GetState()), AdState::Loaded) << "showing";
  EXPECT_EQ(PluginLibrary::PlacementOf(inter->NativeEngine()->EngineId()), "main_win");

  // After the disposal the plug-in's status reads "none", which has no matching state. The
  // interstitial's task faults with that text in the message, while the native unit turns the same
  // case into Unknown.
  EXPECT_TRUE(Settle(inter->RequestDispose()));
  EXPECT_TRUE(Settle(native->RequestDispose()));
  EXPECT_EQ(Failure(inter->GetState()), "Specified argument was out of the range of valid values. (Parameter 'status')\nActual value was none.");
  EXPECT_EQ(Settle(native->GetState()), AdState::Unknown);
  EXPECT_TRUE(inter->NativeEngine()) << "the destroyed engine stays bound";
}

TEST_F(PlexaAdsUnitsTest, RelayEventsBecomeTheFrameworksEventsWithTheLatestSceneAsPlacement) {
  auto inter = std::make_shared<PlexaAdsInterstitial>(AdUnitId{"inter-unit", ""});
  auto rewarded = std::make_shared<PlexaAdsRewarded>(AdUnitId{"rewarded-unit", ""});
  auto interSeen = std::make_shared<framework::testing::RecordingObserver>();
  auto rewardedSeen = std::make_shared<framework::testing::RecordingObserver>();
  inter->AddObserver(interSeen);
  rewarded->AddObserver(rewardedSeen);
  Settle(inter->Create(ConfigJson("inter-unit")));
  Settle(rewarded->Create(ConfigJson("rewarded-unit")));

  // Sent before a show so that there is no scene yet. It also accounts for the first OnAdDisplayed
  // in the interstitial's list below.
  Report(inter, Kind::Displayed, plexaads::AdType::Interstitial);
  EXPECT_EQ(Placement(*interSeen, "OnAdDisplayed"), "") << "before any show";
  // The answers are not checked, since nothing was loaded; the calls are here to give each unit a
  // scene of its own.
  Settle(inter->RequestShow("level_end", true, {}));
  Settle(rewarded->RequestShow("hint", true, {}));
  // Both units get the same six kinds. The interstitial passes on four of them, five callbacks
  // with the earlier display; the rewarded unit passes on five, as revenue gives no callback in
  // either.
  for (Kind kind : {Kind::Loaded, Kind::Displayed, Kind::Clicked, Kind::Hidden, Kind::Revenue, Kind::Rewarded}) {
    Report(inter, kind, plexaads::AdType::Interstitial);
    Report(rewarded, kind, plexaads::AdType::Rewarded);
  }
  // The interstitial was displayed twice and the recorder gives the latest call, so this is the
  // bundle from after the show.
  EXPECT_EQ(Placement(*interSeen, "OnAdDisplayed"), "level_end");
  EXPECT_EQ(Placement(*rewardedSeen, "OnAdRewarded"), "hint");
  std::vector<std::string> interEvents, rewardedEvents;
  // rfind from position 0 is a test for the prefix; it leaves out recorded callbacks that are not
  // ad events.
  for (const auto& name : interSeen->Callbacks())
    if (name.rfind("OnAd", 0) == 0) interEvents.push_back(name);
  for (const auto& name : rewardedSeen->Callbacks())
    if (name.rfind("OnAd", 0) == 0) rewardedEvents.push_back(name);
  EXPECT_EQ(interEvents, (std::vector<std::string>{"OnAdDisplayed", "OnAdLoaded", "OnAdDisplayed", "OnAdClicked",
                                                   "OnAdHidden"}))
      << "no revenue event, no reward for an interstitial";
  EXPECT_EQ(rewardedEvents,
            (std::vector<std::string>{"OnAdLoaded", "OnAdDisplayed", "OnAdClicked", "OnAdHidden", "OnAdRewarded"}));
  EXPECT_TRUE(log.Has(1, "PlexaAdsRewarded", "Rewarded Engine Rewarded"));
}

TEST_F(PlexaAdsUnitsTest, ASecondCreateAfterAFailedOneBindsTheEngineAndHearsEachEventOnce) {
  auto native = std::make_shared<PlexaAdsNativeInterstitial>(AdUnitId{"native-unit", ""});
  auto seen = std::make_shared<framework::testing::RecordingObserver>();
  native->AddObserver(seen);
  auto settings = PluginLibrary::CurrentSettings();
  // Makes the first Create fail inside the plug-in call, after the unit may already have begun
  // listening.
  settings.throwing = {"createNativeInterstitialAd"};
  PluginLibrary::Apply(settings);
  // Failure gives an empty text for success, so any message at all proves the attempt failed.
  EXPECT_NE(Failure(native->Create(ConfigJson("native-unit"))), "");
  EXPECT_FALSE(native->NativeEngine());
  settings.throwing.clear();
  PluginLibrary::Apply(settings);
  Settle(native->Create(ConfigJson("native-unit")));
  ASSERT_TRUE(native->NativeEngine());
  Report(native, Kind::Loaded, plexaads::AdType::NativeInterstitial);
  Report(native, Kind::Revenue, plexaads::AdType::NativeInterstitial);
  // One report, one callback: a handler left over from the failed attempt would make it two.
  EXPECT_EQ(seen->Count("OnAdLoaded"), 1);
  EXPECT_TRUE(log.Has(1, "PlexaAdsNativeInterstitial", "NativeInterstitial Engine Revenue Paid"));
}

TEST_F(PlexaAdsUnitsTest, TheBannerForwardsHideAndDisposeAndAlwaysReadsLoading) {
  auto observer = std::make_shared<framework::testing::RecordingObserver>();
  // The banner takes its observer in the constructor, so no AddObserver call follows.
  auto banner = std::make_shared<PlexaAdsBanner>(AdUnitId{"banner-unit", ""}, observer);
  Settle(banner->Create(ConfigJson("banner-unit")));
  // Kept in a variable because the plug-in is asked about this id several times below.
  const int64_t id = banner->NativeEngine()->EngineId();
  EXPECT_EQ(Settle(banner->RequestLoad()), AdCause::Success);
  Frames(12);
  EXPECT_EQ(Settle(banner->RequestShow("main", true, {})), AdCause::Success);
  Frames(1);
  EXPECT_EQ(PluginLibrary::StateOf(id), "active");
  // The plug-in has the banner as "active" at this point, so Loading is the unit's fixed answer
  // and not a reading of the status.
  EXPECT_EQ(Settle(banner->GetState()), AdState::Loading);
  EXPECT_TRUE(Settle(banner->RequestHide()));
  // Read without another frame: once the hide task has settled, the plug-in already holds the new
  // state.
  EXPECT_EQ(PluginLibrary::StateOf(id), "hidden");
  Report(banner, Kind::Clicked, plexaads::AdType::Banner);
  Report(banner, Kind::Revenue, plexaads::AdType::Banner);
  EXPECT_EQ(observer->Count("OnAdClicked"), 1);
  EXPECT_TRUE(Settle(banner->RequestDispose()));
  // Still an ordinary answer after the disposal, where the interstitial's state task faults.
  EXPECT_EQ(Settle(banner->GetState()), AdState::Loading);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa

namespace mavo::sdk::framework::ads::plexa {
namespace {

// At process exit the engine, and with it the plug-in's call gate, is gone while a controller may
// still dispose its banner: the units answer false and call nothing.
FRAMEWORK_PROCESS_TEST(PlexaAdsUnitsAtExit, DisposeAndHideWithoutAnEngineCallNoPlugin) {
  using namespace ::mavo::varozu::ads::plexaads::testing;
  // There is no fixture here and so no Settle; Answer from the testing namespace waits for the
  // tasks instead.
  ASSERT_TRUE(Answer(plexaads::PlexaAdsService::Instance().Initialize(Profile())));
  auto banner = std::make_shared<PlexaAdsBanner>(AdUnitId{"banner-unit", ""}, nullptr);
  auto inter = std::make_shared<PlexaAdsInterstitial>(AdUnitId{"inter-unit", ""});
  Answer(banner->Create(ConfigJson("banner-unit")));
  Answer(inter->Create(ConfigJson("inter-unit")));
  // Both units must own a native engine, or the false answers below would come from its absence
  // and prove nothing about the exit.
  ASSERT_TRUE(banner->NativeEngine() && inter->NativeEngine());
  // Taken after the start and the two creations, so the final comparison covers just the disposals
  // and the hide.
  const size_t before = PluginLibrary::Calls().size();
  EXPECT_FALSE(Answer(banner->RequestDispose()));
  EXPECT_FALSE(Answer(banner->RequestHide()));
  EXPECT_FALSE(Answer(inter->RequestDispose()));
  EXPECT_EQ(PluginLibrary::Calls().size(), before);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
