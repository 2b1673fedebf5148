// The ads manager over the scripted engine: when the engine starts and is started again, the
// waits for ads, the launch's environment and audit, the configurations it keeps current and the
// profile it publishes, and the show checks, all on the frame clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/ads/IAdsSpecDelegate.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/appspec/IRevaRuvProtocol.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::testing {
namespace {

using storage::PropertyKeys;

// Hands the manager the test's scripted engine in place of a real one, and lets a test add the
// game's own rule about interstitials.
class ScriptedAdsSpec final : public IAdsSpecDelegate {
 public:
  std::shared_ptr<ScriptedAdsSdk> sdk;
  // Empty means the game has no objection; a cause set here is what the show check answers once
  // the other checks have passed.
  std::optional<AdCause> interstitialRule;
  // The task is already complete, so building the engine takes no frames. The explicit conversion
  // gives the task the base pointer type it must carry.
  engine::Task<std::shared_ptr<MavoAdsSdk>> BuildAdsSdk() override { return engine::FromResult(std::shared_ptr<MavoAdsSdk>(sdk)); }
  std::optional<AdCause> CanShowInterstitial(const std::string&) override { return interstitialRule; }
};

// A protocol with nothing but an ads side. The null delegates leave the account, analytics,
// migration and crash parts of the core without any game code.
class AdsOnlyProtocol final : public IRevaRuvProtocol {
 public:
  IGameAttributeDelegate* GameAttributeDelegate() const override { return nullptr; }
  IAccountAuthDelegate* AccountAuthDelegate() const override { return nullptr; }
  IAdsSpecDelegate* AdsSpecDelegate() const override { return &ads; }
  IAnalyticsDelegate* AnalyticsDelegate() const override { return nullptr; }
  framework::MigrationDelegate* MigrationDelegate() const override { return nullptr; }
  ICrashMonitor* CrashMonitor() const override { return nullptr; }
  // Mutable because the accessor is const yet returns a pointer through which the delegate can be
  // changed. Tests swap the engine or set the rule here while the manager is in use.
  mutable ScriptedAdsSpec ads;
};

class AdsManagerTest : public AdsTest {
 protected:
  AdsManagerTest() {
    service.Withdraw();  // the manager is the ads service here
    protocol->ads.sdk = engineSdk;
    AccountDataStore::Instance().UpdateMavoUser(MavoUser("uid-1", "token", "firebase", 0, ""));
  }

  // The core with the generated app description, its deployment and profile changed as given.
  void Core(Deployment::Settings deployment = {}, std::optional<AdsProfile> profile = std::nullopt) {
    // The description is built anew from the generated one because it is held as const: deployment
    // and profile are exchanged, the other parts are taken over. A profile that is not given falls
    // back to the generated one.
    auto main = MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
    auto appSpec = std::make_shared<const AppSpec>(main->AppName(), main->Flavor(), main->AppDetails(),
                                                Deployment(deployment), profile.value_or(main->AdsProfile()),
                                                main->RemoteConfigSpec());
    RevaRuvCore::EnsureCreated(appSpec, protocol, nullptr);
  }
  // Creates the default core only when there is none, so a test that wants its own profile or
  // deployment must call Core first. The preparation is given one second of frames.
  AdsManager& Prepared() {
    if (!RevaRuvCore::Instance()) Core();
    auto prepare = AdsManager::Prepare();
    EXPECT_TRUE(RunUntil([&] { return prepare.IsCompleted(); }, 1));
    return *AdsManager::Instance();
  }
  // The start is not awaited, because some tests begin offline or with a failing engine. The short
  // run gives an online start time to finish, and counts as 0.2 s in the timings of the tests.
  AdsManager& Started() {
    AdsManager& manager = Prepared();
    engine::Forget(manager.Initialize());
    Run(0.2);
    return manager;
  }
  int Requests(AdType type) { return engineSdk->unitRequests[type]; }
  // The entries go in before the snapshot is published, as publishing is what passes them on; the
  // other order would announce the earlier values.
  static void RemoteValues(platform::firebase::RemoteConfig::Entries values) {
    platform::firebase::RemoteConfig::Instance().SetActiveEntries(std::move(values));
    RemoteConfigManager::Instance().PublishSnapshot();
  }

  // Both are made by their initialisers before the constructor body runs, which already links the
  // engine into the protocol.
  std::shared_ptr<AdsOnlyProtocol> protocol = std::make_shared<AdsOnlyProtocol>();
  std::shared_ptr<ScriptedAdsSdk> engineSdk = std::make_shared<ScriptedAdsSdk>();
  engine::LogCapture log;
};

// The first connection is used for the start and the second for a reload. That is why the retry
// line is logged once although the network came up twice.
TEST_F(AdsManagerTest, TheEngineStartsOnceANetworkIsUpAndAReconnectionPreloadsInstead) {
  Online(false);
  AdsManager& manager = Started();
  Run(5);
  EXPECT_EQ(engineSdk->initCalls, 0) << "offline: no start";
  Online(true);
  Run(0.5);
  EXPECT_EQ(engineSdk->initCalls, 1);
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_TRUE(log.Contains("Delayed ADS Initialized"));
  EXPECT_EQ(Requests(AdType::Rewarded), 1) << "the start's preload";
  EXPECT_EQ(Requests(AdType::Interstitial), 1);
  EXPECT_EQ(Requests(AdType::Native), 1) << "the profile names a native unit";

  Online(false);
  Run(1);
  // Rewarded and interstitial units are asked for a second time by this reconnection, while the
  // native count stays at the one from the start.
  Online(true);
  Run(0.5);
  EXPECT_EQ(engineSdk->initCalls, 1) << "no second start";
  EXPECT_EQ(Requests(AdType::Rewarded), 2) << "the reconnection's preload";
  EXPECT_EQ(Requests(AdType::Interstitial), 2);
  EXPECT_EQ(Requests(AdType::Native), 1) << "not on a reconnection";
  EXPECT_EQ(log.Count("Connectivity Changed! retry ads!"), 1);
}

TEST_F(AdsManagerTest, OnlineAtStartStartsAtOnceAndOnlyOnce) {
  AdsManager& manager = Started();
  EXPECT_EQ(engineSdk->initCalls, 1);
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_TRUE(log.Contains("ADS Initialized"));
  EXPECT_FALSE(log.Contains("retry ads"));
  // Longer than the fifteen seconds between retries, so a repeated start would be seen.
  Run(20);
  EXPECT_EQ(engineSdk->initCalls, 1);
  EXPECT_EQ(Requests(AdType::Rewarded), 1);
}

TEST_F(AdsManagerTest, AFailedOrThrowingStartIsTriedAgainEveryFifteenSeconds) {
  struct Case {
    const char* what;
    bool throws;
    const char* line;
  };
  for (const Case& c : {Case{"answers false", false, "MAX sdk initialize result: False"},
                        Case{"throws", true, "Ads initialization error: the engine did not start"}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a manager that has never started. The new engine is put into the protocol
    // before the start because the manager gets its engine from there.
    AdsManager::Reset();
    engineSdk = std::make_shared<ScriptedAdsSdk>();
    protocol->ads.sdk = engineSdk;
    engineSdk->initResult = false;
    engineSdk->initThrows = c.throws;
    log.Clear();
    AdsManager& manager = Started();
    EXPECT_EQ(engineSdk->initCalls, 1);
    // With the 0.2 s of the start this stands at 14.7 s, just before the second try. The next two
    // runs end at 15.7 and 30.7 s, just after the tries at 15 and 30 s.
    Run(14.5);
    EXPECT_EQ(engineSdk->initCalls, 1) << "not before 15 s";
    Run(1);
    EXPECT_EQ(engineSdk->initCalls, 2);
    Run(15);
    EXPECT_EQ(engineSdk->initCalls, 3);
    // One line for each of the three tries so far, whether the engine answered false or threw;
    // both ways lead to the same retry.
    EXPECT_EQ(log.Count(c.line), 3);
    EXPECT_EQ(log.Count("Ads Initialize error! retry"), 3);
    // Changed between two tries, so the fourth one, at about 45 s, is the first to succeed. The
    // result is set as well because it was false in both cases.
    engineSdk->initThrows = false;
    engineSdk->initResult = true;
    Run(15);
    EXPECT_EQ(engineSdk->initCalls, 4);
    EXPECT_TRUE(manager.IsInitialized());
    Run(30);
    EXPECT_EQ(engineSdk->initCalls, 4) << "started: no more tries";
  }
}

TEST_F(AdsManagerTest, WithoutAUserTheEngineStartsAfterFiveSeconds) {
  // Takes away the user that the constructor signed in. Checks at 4.7 and 5.7 s then lie on either
  // side of the five-second wait.
  AccountDataStore::Instance().UpdateMavoUser(std::nullopt);
  Started();
  Run(4.5);
  EXPECT_EQ(engineSdk->initCalls, 0);
  Run(1);
  EXPECT_EQ(engineSdk->initCalls, 1);
  EXPECT_TRUE(log.Contains("User is null! wait for user login!"));
}

TEST_F(AdsManagerTest, TheServiceWaitIsClampedToOneMinuteAndOneHour) {
  struct Case {
    std::optional<double> asked;
    double waits;
  };
  // Five seconds is raised to the minimum of 60, no value means 900, and 5000 is cut to the
  // maximum of 3600.
  const Case cases[] = {{5, 60}, {std::nullopt, 900}, {5000, 3600}};
  // A service that exists but is never initialised, so each wait runs to its timeout and answers
  // false.
  TestAdsService unavailable(false);
  for (const Case& c : cases) {
    const double start = Now();
    auto wait = AdsManagerDelegate::CheckAndWaitAdsServiceAvailable(c.asked);
    // Half-second frames keep the longest case at about 7200 steps. The limit of 4000 s lies above
    // the one-hour maximum, so the wait ends by itself.
    ASSERT_TRUE(RunUntil([&] { return wait.IsCompleted(); }, 4000, 0.5f));
    EXPECT_FALSE(wait.Result());
    EXPECT_NEAR(Now() - start, c.waits, 1) << c.asked.value_or(-1);
    EXPECT_TRUE(log.Contains("CheckAndWaitAdsServiceAvailable timeout after " +
                             DictionaryExtensions::InvariantText(c.waits) + " seconds"));
  }
}

TEST_F(AdsManagerTest, AShortWaitBeforeTheManagerExistsStillSeesALaterStart) {
  Online(false);
  // Asked for before there is a manager, and for less than the one-minute minimum. The wait
  // therefore lasts 60 s and is still open when the start comes, about 23 s later.
  auto wait = AdsManagerDelegate::CheckAndWaitAdsServiceAvailable(5);
  Run(3);
  EXPECT_TRUE(log.Contains("CheckAndWaitAdsServiceAvailable waiting for AdsManagerDelegate to be initialized..."));
  Started();
  Run(20);
  EXPECT_FALSE(wait.IsCompleted()) << "beyond the 5 s asked for";
  // Going online lets the engine start, and the wait then completes with true within a second
  // instead of running to its timeout.
  Online(true);
  ASSERT_TRUE(RunUntil([&] { return wait.IsCompleted(); }, 1));
  EXPECT_TRUE(wait.Result());
  EXPECT_TRUE(log.Contains("Waiting for ads availability..."));
}

TEST_F(AdsManagerTest, TheEnvironmentAndLastLaunchsAuditAreReadOnce) {
  auto& store = storage::AppProperty::Instance();
  // These values play the part of what an earlier launch left behind, so they are stored before
  // the manager is prepared and started.
  engine::Forget(store.SetBool(PropertyKeys::NoAds(), true));
  engine::Forget(store.SetLong(PropertyKeys::AdAccumulating("interstitial"), 1234));
  engine::Forget(store.SetLong(PropertyKeys::AdsInitToFiadLoadedDuration(), 55));
  engine::Forget(store.SetLong(PropertyKeys::AdsInitializeToAvailableDuration(), 7));
  AdsManager& manager = Started();
  EXPECT_TRUE(manager.IsPurchasedNoAd());
  EXPECT_EQ(manager.GetAdsProperty(AdsManager::UserTypeProperty), ObjectValue(std::string("noads")));
  EXPECT_EQ(manager.GetAdsProperty(AdsManager::ConnectivityStatusProperty), ObjectValue(std::string("True")));
  const MavoAnalytics::LoggedEvent* audit = nullptr;
  int audits = 0;
  for (const auto& event : MavoAnalytics::Instance().Events()) {
    // Notes the event and counts it in one statement, so the test can check both its contents and
    // that it was logged once.
    if (event.name == "revaruv_ads") audit = &event, ++audits;
  }
  ASSERT_NE(audit, nullptr);
  EXPECT_EQ(audits, 1);
  EXPECT_EQ(audit->parameters.at("item_category"), ObjectValue(std::string("ads_audit")));
  EXPECT_EQ(audit->parameters.at("ar_ci"), ObjectValue(int64_t{1234}));
  EXPECT_EQ(audit->parameters.at("ai_il"), ObjectValue(int64_t{55}));
  // A duration that was never stored is reported as zero instead of being left out of the event.
  EXPECT_EQ(audit->parameters.at("si_nl"), ObjectValue(int64_t{0}));
  // Reported values are deleted, so the next launch does not count them again.
  EXPECT_FALSE(properties->Value(PropertyKeys::AdAccumulating("interstitial"))) << "deleted once reported";
  EXPECT_FALSE(properties->Value(PropertyKeys::AdsInitToFiadLoadedDuration()));
  EXPECT_TRUE(properties->Value(PropertyKeys::AdsInitializeToAvailableDuration())) << "this launch's own, from its start";
  EXPECT_EQ(manager.CanShowInterstitial("game_win"), AdCause::PremiumNoAds);
  // Changes the running manager's answer at once, without another start.
  manager.SetNoAds(false);
  EXPECT_FALSE(manager.IsPurchasedNoAd());
}

TEST_F(AdsManagerTest, RemoteConfigurationsAreLoggedAndFollowedAndTheProfileKeepsAmazonWhereEnabled) {
  // Has Amazon slots for all three formats, while the remote values below switch Amazon on for
  // interstitials only. The published profile must keep the app id and that one slot and drop the
  // banner and rewarded slots.
  AdsProfile profile;
  profile.InterstitialId = AdUnitId{"i-1", "i-1"};
  profile.AmazonAppId = AdAppId{"amazon-app", "amazon-app"};
  profile.AmazonBannerSlotId = AdSlotId{"b-slot", "b-slot"};
  profile.AmazonInterstitialSlotId = AdSlotId{"i-slot", "i-slot"};
  profile.AmazonRewardedSlotId = AdSlotId{"r-slot", "r-slot"};
  Core({}, profile);
  RemoteValues({{"iads_config", R"({"amazon_enable":true,"sp_scene":"game_win:20","scene":"game_win"})"},
                {"rads_config", R"({"amazon_enable":false})"},
                {"bads_config", R"({"amazon_enable":false})"}});
  AdsManager& manager = Started();
  EXPECT_TRUE(log.Contains("==== ADS AdsConfig ===="));
  // All four records are expected, the native one too, although no remote value was given for it.
  for (const char* record : {"  ---> [INTERSTITIAL]: {", "  ---> [NATIVE]: {", "  ---> [REWARD]: {", "  ---> [BANNER]: {"})
    EXPECT_TRUE(log.Contains(record)) << record;
  EXPECT_TRUE(manager.HasAmazonInterstitialAds());
  EXPECT_FALSE(manager.HasAmazonRewardedAds());
  EXPECT_TRUE(manager.HasAmazonAds());
  // The manager hands out its profile through an interface; the cast reaches the concrete fields
  // that the checks below need.
  const auto published = std::dynamic_pointer_cast<const AdsProfile>(manager.AdsProfile());
  ASSERT_NE(published, nullptr);
  EXPECT_TRUE(published->AmazonAppId);
  EXPECT_TRUE(published->AmazonInterstitialSlotId);
  EXPECT_FALSE(published->AmazonBannerSlotId);
  EXPECT_FALSE(published->AmazonRewardedSlotId);

  // Bidders injected after the start appear in the profile the manager hands out from then on, so
  // it has to be fetched again instead of using the pointer taken above.
  manager.InjectClientBidderProfiles({ClientBidderProfile("bidder-a", 500)}, "remote");
  ASSERT_EQ(manager.AdsProfile()->GetClientBidderProfiles().size(), 1u);
  EXPECT_EQ(manager.AdsProfile()->GetClientBidderProfiles()[0].Id(), "bidder-a");
  EXPECT_TRUE(log.Contains("InjectClientBidderProfiles source:remote, count:1"));

  // A later remote value takes effect without a restart.
  RemoteValues({{"rads_config", R"({"amazon_enable":true})"}});
  Run(0.1);
  EXPECT_TRUE(manager.HasAmazonRewardedAds());
}

TEST_F(AdsManagerTest, ShowChecks) {
  // Each scene entry is a name and its gap in seconds; a scene that is not listed uses imp_gap_s.
  // A listed gap is held between 5 and 600 s, so 2 counts as 5 and 1000 as 600.
  RemoteValues({{"iads_config", R"({"sp_scene":"game_win:20;tiny:2;huge:1000","imp_gap_s":30})"}});
  AdsProfile noNative = MavoSpecFactory::Create(MavoSpecFactory::Flavors::main)->AdsProfile();
  // The generated profile names a native unit; taking it out leads to the NotImpl answer and the
  // placeholder below.
  noNative.NativeInterstitialId.reset();
  Core({}, noNative);
  AdsManager& manager = Started();
  struct Case {
    const char* scene;
    double after;  // seconds since the last full-screen ad closed
    AdCause cause;
  };
  const Case cases[] = {
      {"game_win", 19.5, AdCause::TooFrequent}, {"game_win", 20.5, AdCause::Success},
      {"tiny", 4.5, AdCause::TooFrequent},     {"tiny", 5.5, AdCause::Success},   // 2 reads as 5
      {"other", 29.5, AdCause::TooFrequent},   {"other", 30.5, AdCause::Success},  // the configuration's gap
      {"huge", 599, AdCause::TooFrequent},     {"huge", 601, AdCause::Success},    // 1000 reads as 600
  };
  for (const Case& c : cases) {
    // Dates the last close back from now, 19.5 s being 19500 ms, so the gaps are tested without
    // running frames for up to ten minutes.
    manager.SetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps,
                           DateTimeUtils::CurrentTimeInMillis() - static_cast<int64_t>(c.after * 1000));
    EXPECT_EQ(manager.CanShowInterstitial(c.scene), c.cause) << c.scene << " after " << c.after << " s";
  }
  // The last case left the close 601 s in the past, beyond the 20 s gap of this scene, so the
  // refusal can come only from the game's rule.
  protocol->ads.interstitialRule = AdCause::ImpCap;
  EXPECT_EQ(manager.CanShowInterstitial("game_win"), AdCause::ImpCap) << "the game's rule";
  EXPECT_EQ(manager.CanShowNativeInterstitial("game_win"), AdCause::NotImpl) << "no native unit in the profile";
  auto native = manager.GetNativeInterstitialAds(AdId{});
  // With no native unit id there is nothing to load, so the task is complete at once and holds a
  // placeholder, not a null pointer.
  ASSERT_TRUE(native.IsCompleted());
  EXPECT_TRUE(native.Result()->IsPlaceholder());
  EXPECT_TRUE(log.Contains("Skip native preload: NativeInterstitialId is empty."));
  EXPECT_EQ(manager.GetConfig("bannerAutoDisposeInterval"), "5");
  // A key without a value gives an empty optional, which a caller can tell from an empty text.
  EXPECT_EQ(manager.GetConfig("allowInterstitialAsAlternativeReward"), std::nullopt);
}

}  // namespace
}  // namespace mavo::sdk::framework::testing
