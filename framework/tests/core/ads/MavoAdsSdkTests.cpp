// The engine contract's defaults, the placeholder engine and unit, and the scripted engine the
// other ads tests drive.
#include "framework/core/ads/MavoAdsSdk.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/ads/AdPlatform.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/ads/FakeMavoAdsSdk.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::AdsTest;

class AdsEngineTest : public AdsTest {};

TEST_F(AdsEngineTest, ThePlaceholderEngineAnswersEveryUnitWithThePlaceholderUnit) {
  FakeMavoAdsSdk fake;
  EXPECT_EQ(fake.AdPlatform(), "Fake");
  // Compares addresses: defining the same name twice has to yield one object.
  EXPECT_EQ(&AdPlatform::Define(fake.AdPlatform()), &AdPlatform::Define("Fake"));
  // No frame runs in this test, so the tasks have to be complete when they are returned.
  EXPECT_TRUE(fake.InitSdk(std::nullopt).Result());
  EXPECT_TRUE(fake.InterstitialAds().empty());
  EXPECT_TRUE(fake.NativeInterstitialAds().empty());
  // Checks that the key has an entry, not what its value is.
  EXPECT_TRUE(fake.GetConfig("bannerAutoDisposeInterval"));
  // Native is absent here, yet a native request below is still answered with the placeholder.
  EXPECT_EQ(fake.GetSupportedAdType(), (std::set<AdType>{AdType::Interstitial, AdType::Rewarded, AdType::Banner}));
  const std::shared_ptr<Ads> units[] = {fake.GetInterstitialAds(AdId::Invalid()).Result(),
                                        fake.GetNativeInterstitialAds(AdId::Invalid()).Result(),
                                        fake.GetRewardsAds().Result(), fake.GetRewardsAds().Result(),
                                        fake.CreateBannerAds("home", nullptr).Result()};
  // Shared pointers compare by address, so this demands the one shared instance, not an equal
  // unit.
  for (const auto& unit : units) EXPECT_EQ(unit, FakeAds::Instance());
  EXPECT_FALSE(fake.Invoke("openDebugger", {}).Result().has_value());
  EXPECT_TRUE(fake.BuildAdsEventTrackingTransmitters({}).empty());
}

// The argument may be an `AdsEventBundle` or an `ObjectMap` naming the event under `eventKey` or
// `eventName`. The name's own entry is not counted: `eventKey` with `a` and `b` gives
// paramCount=2, `eventName` alone gives 0. A missing or empty name is ignored, while a name that
// is no string, a bare string or an empty `any` counts as invalid.
TEST_F(AdsEngineTest, ThePlaceholderEnginesTrackEventOnlyLogsWhatItWasGiven) {
  struct Case {
    std::any argument;
    const char* line;
  } cases[] = {
      {AdsEventBundle{"level_end", {{"level", int32_t{3}}}}, "TrackEvent(Fake no-op): level_end, paramCount=1"},
      {ObjectMap{{"eventKey", std::string("level_start")}, {"a", 1}, {"b", 2}}, "TrackEvent(Fake no-op): level_start, paramCount=2"},
      {ObjectMap{{"eventName", std::string("x")}}, "TrackEvent(Fake no-op): x, paramCount=0"},
      {AdsEventBundle{"", {}}, "TrackEvent(Fake) ignored: empty eventName"},
      {ObjectMap{{"other", 1}}, "TrackEvent(Fake) ignored: empty eventName"},
      {ObjectMap{{"eventName", 5}}, "TrackEvent(Fake) invalid args"},
      {std::string("level_end"), "TrackEvent(Fake) invalid args"},
      {std::any(), "TrackEvent(Fake) invalid args"},
  };
  FakeMavoAdsSdk fake;
  for (const Case& c : cases) {
    // A new capture per case, so a line logged by an earlier case cannot satisfy this one.
    engine::LogCapture log;
    // The result is empty for valid and invalid arguments alike, which leaves the log as the only
    // way to tell the cases apart.
    EXPECT_FALSE(fake.Invoke("TrackEvent", c.argument).Result().has_value());
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    EXPECT_TRUE(log.Contains("[FakeMavoAdsSdk]")) << c.line;
  }
}

TEST_F(AdsEngineTest, ThePlaceholderUnitIsNeverLoadedAndItsRequestsDoNothing) {
  const auto& fake = FakeAds::Instance();
  EXPECT_TRUE(fake->IsPlaceholder());
  EXPECT_FALSE(fake->IsFullscreenAds());
  // The instance is shared, so a flag that stuck here would show up for everyone else holding the
  // placeholder.
  fake->SetLoaded(true);
  EXPECT_FALSE(fake->Loaded());
  std::vector<bool> loaded;
  auto subscription = fake->ObservableLoaded().Subscribe([&loaded](const bool& value) { loaded.push_back(value); });
  // Subscribing delivers the current value at once; comparing the whole list also rules out a
  // stray `true`.
  EXPECT_EQ(loaded, std::vector<bool>{false});
  EXPECT_EQ(fake->GetState().Result(), AdState::Created);
  // Differs from `GetState` above on purpose: a refresh reports Unknown, not Created.
  EXPECT_EQ(fake->RefreshState().Result(), AdState::Unknown);
  EXPECT_EQ(fake->Load().Result(), AdCause::Ignore);
  EXPECT_EQ(fake->Show("home", false, {}).Result(), AdCause::Ignore);
  EXPECT_FALSE(fake->Hide().Result());
}

TEST_F(AdsEngineTest, AnEngineAnswersTheSameUnitForTheSameIdAndItsMapsHoldThem) {
  auto first = sdk.GetRewardsAds().Result();
  EXPECT_EQ(sdk.GetRewardsAds().Result(), first);
  // The id is built anew for each request, so units must be found by the id's value.
  auto a = sdk.GetInterstitialAds(AdId{AdUnitId{"a", "a"}, std::nullopt}).Result();
  EXPECT_EQ(sdk.GetInterstitialAds(AdId{AdUnitId{"a", "a"}, std::nullopt}).Result(), a);
  EXPECT_NE(sdk.GetInterstitialAds(AdId{AdUnitId{"b", "b"}, std::nullopt}).Result(), a);
  // Two entries for `a` and `b`; asking for `a` again added none.
  EXPECT_EQ(sdk.InterstitialAds().size(), 2u);
  EXPECT_EQ(sdk.RewardedAds().begin()->second, first);
  // Without Native among its formats the scripted engine passes the request to the `MavoAdsSdk`
  // base, so the next line checks the contract's default.
  sdk.supported.erase(AdType::Native);
  EXPECT_TRUE(sdk.GetNativeInterstitialAds(AdId::Invalid()).Result()->IsPlaceholder());
}

// A plain `TEST`: printing a config needs neither an engine nor the fixture.
TEST(AdsEngineConfigTest, TrackingConfigsPrintTheirSinks) {
  EXPECT_EQ(AdsEventTrackingConfig{}.ToString(), "AdsEventTrackingConfig: ");
  // A null sink is printed as `null`, not skipped.
  EXPECT_EQ(AdsEventTrackingConfig::FromDictionary({{AdsEventTrackingType::Axon, nullptr}}).ToString(),
            "AdsEventTrackingConfig: Axon => null");
}

}  // namespace
}  // namespace mavo::sdk::framework
