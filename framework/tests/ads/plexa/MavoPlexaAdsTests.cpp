// [MavoPlexaAds] the Plexa engine: its start (the bridge's init profile, the client-bidder
// injection, segments, the plug-in's analytics), its four unit factories over the configuration
// store, its commands and its paid impressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "framework/ads/plexa/PlexaAdsUnits.h"
#include "framework/ads/plexa/PlexaAxonEventTrackingTransmitter.h"
#include "framework/core/ads/AxonEventTrackingConfigBuilder.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/tests/ads/plexa/MavoPlexaAdsTestSupport.h"
#include "framework/tests/core/ads/AdsTestSupport.h"
#include "platform/native/JavaStandardLibrary.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

using namespace testing;
namespace plexaads = ::mavo::varozu::ads::plexaads;
namespace jdk = ::platform::native::jdk;
constexpr int32_t kInfo = 2, kWarning = 3, kError = 4;
constexpr const char* kTag = MavoPlexaAds::TAG;

// Adds each comparison's bool as 0 or 1, so the whole name must match and a name that was not
// logged gives 0.
int MavoEvents(const std::string& name) {
  int count = 0;
  for (const auto& event : MavoAnalytics::Instance().Events()) count += event.name == name;
  return count;
}

// --- start ---

TEST_F(MavoPlexaAdsTest, AStartHandsTheBridgeTheUserTheProfileAndTheInitParameters) {
  struct Case {
    const char* what;
    std::optional<MavoUser> user;
    std::string userId;
    std::optional<std::string> token;
  };
  // The expected columns differ from the input in the first row: with no user the bridge still
  // gets an id, "unknown", but no token.
  const std::vector<Case> cases = {
      {"no user", std::nullopt, "unknown", std::nullopt},
      {"a user with a token", MavoUser("uid-0123456789", "t", "f", 1, "uid2-token"), "uid-0123456789", "uid2-token"},
      {"an empty uid passes as it is", MavoUser("", "t", "f", 1, ""), "", std::nullopt},
  };
  // The same engine is started once per row, and LastInitProfile is read right after each start so
  // that it belongs to that row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Start(c.user));
    const auto profile = plexa->LastInitProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->UserId(), c.userId);
    EXPECT_EQ(profile->Uid2Token(), c.token);
    EXPECT_EQ(profile->AdPlatforms(), std::vector<plexaads::AdPlatformType>{plexaads::AdPlatformType::MAX});
    EXPECT_EQ(profile->MaxSdkKey(), "max-key-0123456789");
    EXPECT_EQ(profile->TpCreativeKey(), "") << "an empty creative key passes";
    // These are the fixture's segments, the pair 6 and {1, 2}, so the check covers the way from
    // segmentsSource to the bridge's own type.
    EXPECT_EQ(profile->Segments().Segments(), (std::vector<plexaads::Segment>{{6, {1, 2}}}));
    EXPECT_FALSE(profile->ClientBidderProfiles()) << "no bidders in the profile";
  }
  // The uid is masked in the log: of the 14 characters of uid-0123456789 the first three and last
  // three stay and the 8 between become asterisks.
  EXPECT_TRUE(log.Has(kInfo, kTag, "[PlexaAds InitSdk] Uid:uid********789 B2B: initParam:MAX:"));
  // The log holds the lines of the three starts together, so the search covers them all; it is
  // limited to the engine's tag, and npos means the full uid was not found.
  for (const auto& line : log.Lines())
    if (line.Tag() == kTag) EXPECT_EQ(line.Message().find("uid-0123456789"), std::string::npos) << line.Message();
}

// Resetting the optional removes the record itself. The start has to stop on that before it asks
// for segments or reaches the plug-in, and name the missing member in its failure.
TEST_F(MavoPlexaAdsTest, AMissingKeyRecordFailsTheStartBeforeAnyBridgeCall) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the rows cannot capture; each one gets the
    // profile to change as its argument.
    void (*change)(AdsProfile&);
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"no creative key", [](AdsProfile& p) { p.TradPlusCreativeKey.reset(); },
       "Value cannot be null. (Parameter 'TradPlusCreativeKey')"},
      {"no MAX SDK key", [](AdsProfile& p) { p.MaxSdkKey.reset(); }, "Value cannot be null. (Parameter 'MaxSdkKey')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdsProfile profile = UnitsProfile();
    c.change(profile);
    // The service holds its profile as a pointer to const, so a row swaps in a new object instead
    // of editing the one in place.
    service.profile = std::make_shared<const AdsProfile>(profile);
    bool segmentsAsked = false;
    // The source captures a flag that lives for one pass of the loop, so it has to be set anew in
    // each pass.
    plexa->segmentsSource = [&segmentsAsked] {
      segmentsAsked = true;
      return engine::FromResult(std::vector<SegmentData>{});
    };
    const size_t before = PluginLibrary::Calls().size();
    // Failure reads the message from the task, so this also shows that InitSdk hands the error
    // over in its task and does not throw it at the caller.
    EXPECT_EQ(Failure(plexa->InitSdk(std::nullopt)), c.failure);
    EXPECT_FALSE(segmentsAsked);
    EXPECT_EQ(PluginLibrary::Calls().size(), before) << "the bridge was called";
  }
}

TEST_F(MavoPlexaAdsTest, FailingSegmentsGiveAnEmptyCollectionAndTheStartGoesOn) {
  // The source throws while being called and gives no faulted task, so the engine must guard the
  // call itself. The return type is written out because a body that only throws would be deduced
  // as void.
  plexa->segmentsSource = []() -> engine::Task<std::vector<SegmentData>> { throw std::runtime_error("no segments"); };
  EXPECT_TRUE(Start());
  // The profile still carries a collection, just one without segments, so code behind the bridge
  // needs no case for a missing one.
  EXPECT_TRUE(plexa->LastInitProfile()->Segments().Segments().empty());
  EXPECT_TRUE(log.Has(kWarning, kTag, "CreateSegmentCollection failed: no segments"));
}

TEST_F(MavoPlexaAdsTest, TheRemoteBidderListIsInjectedAtTheFirstStartAndOnEachSuccessfulSnapshotOnly) {
  // Set before the first start, as that is when the list is read for the startup injection. The
  // timeout of 0 is deliberate: it comes out as the default 10000 below.
  remote->values[MavoPlexaAds::ClientBidderProfilesKey] = R"([{"id":"FB","default_timeout_ms":0,"config":{"k":"v"}}])";
  EXPECT_TRUE(Start());
  EXPECT_EQ(service.injections, std::vector<std::string>{"startup:plexa_ads_client_bidder_profiles 1"});
  const auto bidders = plexa->LastInitProfile()->ClientBidderProfiles();
  ASSERT_TRUE(bidders);
  ASSERT_EQ(bidders->size(), 1u);
  EXPECT_EQ((*bidders)[0].Id(), "FB");
  EXPECT_EQ((*bidders)[0].DefaultTimeoutMs(), 10000);

  // Three activations add one injection: Failure and Pending are passed over, Success takes the
  // count from 1 to 2. The source prefix tells the two ways apart, "startup:" for the first and
  // "remote_config:" for the second.
  remote->Activate(RemoteConfigLastFetchStatus::Failure);
  remote->Activate(RemoteConfigLastFetchStatus::Pending);
  remote->Activate(RemoteConfigLastFetchStatus::Success);
  EXPECT_EQ(service.injections.size(), 2u);
  EXPECT_EQ(service.injections.back(), "remote_config:plexa_ads_client_bidder_profiles 1");

  EXPECT_TRUE(Start());
  EXPECT_EQ(service.injections.size(), 2u) << "a second start injects nothing at once";
}

FRAMEWORK_TEST(MavoPlexaAdsBidders, TheDedicatedKeyWinsWhenItGivesAnEntryElseTheInitParametersMember) {
  struct Case {
    const char* what;
    std::string dedicated;
    std::string initParameters;
    std::optional<std::string> firstId;  // none: no list
    std::string sourceKey;
    bool warns;
  };
  const std::string list = R"([{"id":"A","default_timeout_ms":5,"config":{}}])";
  // The reported key is the last place looked at, so it names the init parameters even when they
  // give no list. A member of the wrong shape or no member at all counts as no list without a
  // line; a text that cannot be parsed is what brings the warning.
  const std::vector<Case> cases = {
      {"dedicated", list, R"({"client_bidder_profiles":[{"id":"B","default_timeout_ms":5}]})", "A",
       "plexa_ads_client_bidder_profiles", false},
      {"an empty dedicated list falls through", "[]", R"({"client_bidder_profiles":[{"id":"B","default_timeout_ms":5}]})",
       "B", "plexa_ads_init_parameters", false},
      {"the member is an object", "", R"({"client_bidder_profiles":{"id":"B"}})", std::nullopt,
       "plexa_ads_init_parameters", false},
      {"no member", "", R"({"ad_platforms":["MAX"]})", std::nullopt, "plexa_ads_init_parameters", false},
      {"blank", "", "  ", std::nullopt, "plexa_ads_init_parameters", false},
      {"unreadable", "", "{not json", std::nullopt, "plexa_ads_init_parameters", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto remote = std::make_shared<FakeRemoteConfig>();
    remote->values = {{"plexa_ads_client_bidder_profiles", c.dedicated}, {"plexa_ads_init_parameters", c.initParameters}};
    // This test has no fixture to install the remote values, so each row installs its own and
    // takes them down again at the end of the pass.
    RemoteConfigUtils::SetMock(remote);
    // A new capture per row, so a warning from an earlier row cannot satisfy or spoil the check of
    // a later one.
    engine::LogCapture log;
    std::string key;
    const auto profiles = MavoPlexaAds::ResolveClientBidderProfilesFromRemoteConfig(key);
    // Reading entry 0 relies on the rule that a list which is given holds at least one entry;
    // without it this access would run past the end.
    EXPECT_EQ(profiles ? std::optional<std::string>((*profiles)[0].Id()) : std::nullopt, c.firstId);
    EXPECT_EQ(key, c.sourceKey);
    EXPECT_EQ(log.Contains("ResolveClientBidderProfilesFromRemoteConfig parse failed: "), c.warns);
    RemoteConfigUtils::ClearMock();
  }
}

FRAMEWORK_TEST(MavoPlexaAdsBidders, BlankIdsAreLeftOutAndNothingLeftIsNone) {
  // An id made of a space counts as blank too. Of the three profiles one is left, FB, with its
  // config entry carried over.
  const auto built = MavoPlexaAds::BuildClientBidderProfiles(
      {ClientBidderProfile(" ", 5), ClientBidderProfile("FB", 0, {{"app", "1"}}), ClientBidderProfile("", 5)});
  ASSERT_TRUE(built);
  ASSERT_EQ(built->size(), 1u);
  EXPECT_EQ((*built)[0].Id(), "FB");
  EXPECT_EQ((*built)[0].Config().size(), 1u);
  // When filtering leaves nothing the answer is no list, not an empty one, and the same holds for
  // empty input. Code that finds a list can therefore read its first entry.
  EXPECT_FALSE(MavoPlexaAds::BuildClientBidderProfiles({ClientBidderProfile(" ", 5)}));
  EXPECT_FALSE(MavoPlexaAds::BuildClientBidderProfiles({}));
}

TEST_F(MavoPlexaAdsTest, AfterThreeFailedStartsEachPluginAnalyticsEventIsLoggedOnce) {
  auto settings = PluginLibrary::CurrentSettings();
  settings.initAnswer = PluginLibrary::InitAnswer::False;
  PluginLibrary::Apply(settings);
  // Failed starts come first because a start may hook up the plug-in's events before its answer is
  // known. If each of the four starts left a handler behind, the single "probe" below would be
  // logged four times.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Start());
  settings.initAnswer = PluginLibrary::InitAnswer::True;
  PluginLibrary::Apply(settings);
  EXPECT_TRUE(Start());
  PluginLibrary::Report("onEvent", {::platform::native::JavaValue("probe"), jdk::NewHashMap({{"k", "v"}})});
  // The report lands during the frame and its flush, so the events are counted after it.
  Frames(1);
  EXPECT_EQ(MavoEvents("plexa_sdk_initialized"), 1);
  EXPECT_EQ(MavoEvents("probe"), 1);
}

// --- units ---

TEST_F(MavoPlexaAdsTest, AFailingRemoteInterstitialConfigFallsBackToTheDefaultOnceAndTheUnitIsKept) {
  // Without an answer the scripted download fails with its path in the message, but the request is
  // still recorded, which the last checks count on.
  downloads->answers.erase("interstitial.json");
  EXPECT_TRUE(Start());
  // The invalid id leaves the choice to the profile, whose interstitial id is "inter-unit".
  const auto first = Settle(plexa->GetInterstitialAds(AdId::Invalid()));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->IsPlaceholder());
  const auto unit = std::dynamic_pointer_cast<PlexaAdsInterstitial>(first);
  ASSERT_TRUE(unit);
  EXPECT_NE(unit->AdConfigJson()->find("00000000000000a2"), std::string::npos) << "the app's own unit: " << *unit->AdConfigJson();
  // Exactly one error line: the remote attempt failed and the default one did not.
  EXPECT_EQ(log.Texts(kError, kTag),
            std::vector<std::string>{"使用远程配置创建插屏广告失败,自动回滚到默认配置: no download for interstitial.json"});
  // The id is spelled out this time and finds the same object, so both ways of asking end at one
  // cache entry.
  EXPECT_EQ(Settle(plexa->GetInterstitialAds(AdId{AdUnitId{"inter-unit", ""}, std::nullopt})), first);
  EXPECT_EQ(downloads->requested, std::vector<std::string>{"interstitial.json"}) << "no second download";
  EXPECT_EQ(plexa->InterstitialAds().size(), 1u);
}

TEST_F(MavoPlexaAdsTest, TwoRequestsAtOnceMakeOneUnit) {
  EXPECT_TRUE(Start());
  // Both requests are made before a frame runs, so the second comes while the first is still under
  // way.
  const auto a = plexa->GetRewardsAds();
  const auto b = plexa->GetRewardsAds();
  EXPECT_EQ(Settle(a), Settle(b));
  // Equal pointers alone would not rule out a second ad made and thrown away, so the plug-in's
  // creations are counted as well.
  EXPECT_EQ(Count(PluginMethods(), "createRewardedAd"), 1);
  EXPECT_EQ(plexa->RewardedAds().size(), 1u);
}

TEST_F(MavoPlexaAdsTest, BothAttemptsFailingGiveThePlaceholderAndTheNextRequestTriesAgain) {
  EXPECT_TRUE(Start());
  auto settings = PluginLibrary::CurrentSettings();
  // The plug-in's creation call throws, so it does not matter which configuration is used: the
  // remote attempt and the default one both fail, giving two error lines.
  settings.throwing = {"createRewardedAd"};
  PluginLibrary::Apply(settings);
  EXPECT_EQ(Settle(plexa->GetRewardsAds()), FakeAds::Instance());
  EXPECT_EQ(log.Texts(kError, kTag).size(), 2u);
  // The placeholder is handed out but not kept. Were it cached, the request after the plug-in
  // recovers would get it back.
  EXPECT_TRUE(plexa->RewardedAds().empty());
  settings.throwing.clear();
  PluginLibrary::Apply(settings);
  EXPECT_FALSE(Settle(plexa->GetRewardsAds())->IsPlaceholder());
  // One download per request makes two; falling back to the default configuration asks for none.
  EXPECT_EQ(downloads->requested, (std::vector<std::string>{"rewarded.json", "rewarded.json"})) << "remote tried again";
}

TEST_F(MavoPlexaAdsTest, AbsentUnitIdsGiveThePlaceholderWithTheirLine) {
  AdsProfile profile = UnitsProfile();
  profile.NativeInterstitialId.reset();
  profile.InterstitialId.reset();
  // A blank id is handled like a missing one.
  profile.RewardsId = AdUnitId{" ", ""};
  profile.BannerId.reset();
  service.profile = std::make_shared<const AdsProfile>(profile);
  // Missing unit ids do not stop the start, unlike missing key records; they show up when the unit
  // is asked for.
  EXPECT_TRUE(Start());
  EXPECT_EQ(Settle(plexa->GetNativeInterstitialAds(AdId::Invalid())), FakeAds::Instance());
  EXPECT_TRUE(log.Has(kWarning, kTag, "NativeInterstitialId is empty, skip creating NativeInterstitial engine."));
  EXPECT_EQ(Settle(plexa->GetInterstitialAds(AdId::Invalid())), FakeAds::Instance());
  EXPECT_EQ(Settle(plexa->GetRewardsAds()), FakeAds::Instance());
  EXPECT_EQ(Settle(plexa->CreateBannerAds("main", nullptr)), FakeAds::Instance());
  // One error each for interstitial, rewarded and banner. The native interstitial logs a warning
  // instead, so it is not among the three.
  EXPECT_EQ(log.Texts(kError, kTag).size(), 3u);
  // A given id still serves.
  EXPECT_FALSE(Settle(plexa->GetNativeInterstitialAds(AdId{AdUnitId{"native-unit", ""}, std::nullopt}))->IsPlaceholder());
}

TEST_F(MavoPlexaAdsTest, TheBannerIsKeptWithItsFirstObserverAndEachCachePathHasItsLine) {
  EXPECT_TRUE(Start());
  // The first creation is held at its configuration so the second request finds it under way.
  engine::TaskCompletionSource<std::string> config;
  {
    std::lock_guard lock(downloads->mutex);
    // The provider hands out the task of this stored copy while the test completes `config`, so
    // the two have to share one task.
    downloads->heldBanner = config;
  }
  auto firstObserver = std::make_shared<framework::testing::RecordingObserver>("first");
  const auto first = plexa->CreateBannerAds("main", firstObserver);
  const auto waited = plexa->CreateBannerAds("main", std::make_shared<framework::testing::RecordingObserver>("second"));
  {
    std::lock_guard lock(downloads->mutex);
    // Emptying the slot stops later requests from being held. A task already handed out stays
    // pending until `config` is completed.
    downloads->heldBanner.reset();
  }
  config.TrySetResult(ConfigJson("banner-unit"));
  EXPECT_EQ(Settle(first), Settle(waited));
  // Another scene and no observer still give the same banner, so neither is part of what the cache
  // looks up.
  EXPECT_EQ(Settle(plexa->CreateBannerAds("play", nullptr)), Settle(first));
  const std::string id = AdUnitId{"banner-unit", ""}.ToString();
  // Three requests, three ways, one line each: the first creates the banner and caches it, the
  // second waits and then finds it in the cache, the third finds it there at once.
  EXPECT_EQ(log.Count(1, kTag, "新建Banner广告并加入缓存: " + id), 1);
  EXPECT_EQ(log.Count(1, kTag, "从等待后缓存返回Banner广告: " + id), 1);
  EXPECT_EQ(log.Count(1, kTag, "返回缓存的Banner广告: " + id), 1);
  EXPECT_EQ(Count(PluginMethods(), "createBannerAd"), 1);
  const std::string names = Settle(first)->ObserverNames();
  EXPECT_NE(names.find("first"), std::string::npos) << names;
  // The observer of the waiting request is dropped: the banner was made with the first one, and
  // the cached unit is returned as it stands.
  EXPECT_EQ(names.find("second"), std::string::npos) << names;
}

FRAMEWORK_TEST(MavoPlexaAdsFormats, SupportedTypesNeverHoldMrecConfigIsNotImplementedAndAxonBuildsTheTransmitter) {
  MavoPlexaAds plexa;
  EXPECT_EQ(plexa.GetSupportedAdType(), (std::set<framework::AdType>{framework::AdType::Banner, framework::AdType::Interstitial,
                                                                      framework::AdType::Native, framework::AdType::Rewarded}));
  EXPECT_THROW(plexa.GetConfig("bannerAutoDisposeInterval"), plexaads::NotImplementedException);
  EXPECT_EQ(plexa.AdPlatform(), "PLEXA");
  EXPECT_FALSE(plexa.ConfigStore()) << "nothing before the first start";
  const auto transmitters = plexa.BuildAdsEventTrackingTransmitters(AxonEventTrackingConfigBuilder::Create());
  // The Axon configuration gives one transmitter; a default-built configuration gives an empty
  // list, not a null entry.
  ASSERT_EQ(transmitters.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<PlexaAxonEventTrackingTransmitter>(transmitters[0]));
  EXPECT_TRUE(plexa.BuildAdsEventTrackingTransmitters(AdsEventTrackingConfig{}).empty());
}

// --- commands ---

TEST_F(MavoPlexaAdsTest, CommandsReachTheBridgeByExactNameAndRefuseWrongArgumentsInTheLog) {
  EXPECT_TRUE(Start());
  struct Case {
    const char* method;
    std::any argument;
    std::vector<std::string> call;  // the plug-in method and its arguments; empty: none
    std::string line;               // a warning or error line of the engine, "" none
  };
  // Method names match by exact case, so OpenDebugger does nothing and logs nothing, while the
  // platform text may be lower case. A wrong argument for openDebugger falls back to MAX and still
  // calls; for the other commands it drops the call. The argument's stored type has to fit: an int
  // serves as orientation, the enum value does not.
  const std::vector<Case> cases = {
      {"openDebugger", std::string("pangle"), {"openDebugger", "PANGLE"}, ""},
      {"openDebugger", 4, {"openDebugger", "MAX"},
       "Invalid argument for OpenDebugger: expected AdPlatformType as string. Using default value : MAX"},
      {"openDebugger", std::any(), {"openDebugger", "MAX"},
       "Invalid argument for OpenDebugger: expected AdPlatformType as string. Using default value : MAX"},
      {"OpenDebugger", std::string("MAX"), {}, ""},
      {"afterAcceptPrivacy", std::any(), {"afterAcceptPrivacy"}, ""},
      {"updateOrientation", 1, {"updateOrientation", "1"}, ""},
      {"updateOrientation", plexaads::PlexaAdsOrientation::landscape, {}, "Invalid argument for UpdateOrientation: expected int."},
      {"updateUid2Token", std::string("tok"), {"updateUid2Token", "<3 chars>"}, ""},
      {"updateUid2Token", std::any(), {}, "Invalid argument for UpdateUid2Token: expected string."},
      {"TrackEvent", AdsEventBundle{"level_start", {{"value", 3}}}, {"axonTrackEvent", "level_start"}, ""},
      {"TrackEvent", std::string("level_start"), {}, "Invalid argument for TrackEvent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Calls and lines pile up over the rows, so each row looks only at what was added after these
    // two positions.
    const size_t before = PluginLibrary::Calls().size();
    const size_t linesBefore = log.Lines().size();
    const auto answer = plexa->Invoke(c.method, c.argument);
    ASSERT_TRUE(answer.IsCompleted()) << "completes at once";
    // The command's task is done before the plug-in has been reached and carries no value, so it
    // says nothing about the call; that is checked from the record.
    EXPECT_FALSE(answer.Result().has_value());
    // The call reaches the plug-in through the native call gate's thread.
    for (int i = 0; i < 20000 && !c.call.empty() && PluginLibrary::Calls().size() == before; ++i) {
      engine.Step(0);
      std::this_thread::yield();
    }
    // Rows that expect no call skip the wait above, so this frame gives an unwanted call the
    // chance to show up.
    Frames(1);
    const auto calls = PluginLibrary::Calls();
    std::vector<std::string> made;
    // Calls of isTablet are passed over so they cannot disturb the comparison. The first argument
    // is added only when the row names one, and further arguments are not compared.
    for (size_t i = before; i < calls.size(); ++i)
      if (calls[i].method != "isTablet") {
        made.push_back(calls[i].method);
        if (!calls[i].args.empty() && c.call.size() > 1) made.push_back(calls[i].args[0]);
      }
    EXPECT_EQ(made, c.call);
    // Keeps the last engine line of warning level or above, and stays empty when there was none.
    std::string line;
    const auto lines = log.Lines();
    for (size_t i = linesBefore; i < lines.size(); ++i)
      if (lines[i].Tag() == kTag && lines[i].Level() >= kWarning) line = lines[i].Message();
    EXPECT_EQ(line, c.line);
  }
  const auto tablet = plexa->Invoke("isTablet", std::any());
  ASSERT_TRUE(tablet.IsCompleted());
  const std::any value = tablet.Result();
  // The value inside the completed task is a second task, the one with the plug-in's answer. The
  // cast needs that exact type, and the inner task has to be settled on its own.
  const auto* answer = std::any_cast<engine::Task<bool>>(&value);
  ASSERT_NE(answer, nullptr) << "the bridge's task itself";
  Settle(*answer);
}

// --- paid impressions ---

class CountingListener final : public IAdsImpressionListener {
 public:
  engine::Task<void> OnAdsImpression(ImpressionData data) override {
    std::lock_guard lock(mutex);
    records.push_back(std::move(data));
    // Already completed, so the sender has nothing to wait for.
    return engine::CompletedTask();
  }
  // Taken for each write to the list, in case impressions arrive on different threads.
  std::mutex mutex;
  std::vector<ImpressionData> records;
};

TEST_F(MavoPlexaAdsTest, APaidImpressionReachesTheLatestListenerOnceAsTheFrameworksRecord) {
  auto first = std::make_shared<CountingListener>();
  auto second = std::make_shared<CountingListener>();
  // The engine is not started in this test, so impressions have to get through without InitSdk.
  plexa->SetAdsImpressionListener(first);
  plexa->SetAdsImpressionListener(second);
  // The ad is given an id, type, platform, revenue and unit. The country, currency, precision and
  // priority checked below are therefore filled in on the way.
  plexaads::PlexaAd ad(7, plexaads::AdType::Interstitial, plexaads::AdPlatformType::MAX, 0.0012, "inter-unit");
  plexaads::PlexaAdsService::Instance().OnRelayEvent(std::make_shared<plexaads::AdRevenuePaid>(ad));
  Frames(1);
  EXPECT_TRUE(first->records.empty()) << "a later listener replaces the earlier";
  // Had the second call subscribed again, one event would leave two records here.
  ASSERT_EQ(second->records.size(), 1u) << "one subscription for two listeners";
  const ImpressionData& record = second->records[0];
  EXPECT_DOUBLE_EQ(record.PublisherRevenue, 0.0012);
  EXPECT_EQ(record.Country, "unknown");
  EXPECT_EQ(record.Currency, "USD");
  EXPECT_EQ(record.Precision, "publisher_defined");
  EXPECT_EQ(record.UnitId, "inter-unit");
  EXPECT_EQ(record.GroupPriority, 0);
  // Pins the number of payload entries, so a field added or dropped in the record has to be
  // matched here.
  EXPECT_EQ(record.Payload.size(), 16u);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
