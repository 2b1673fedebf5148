/*
 * Checks where each ad type's configuration comes from. Banner and native interstitial are built
 * locally from the app's ads profile, while interstitial and rewarded first ask the profile
 * provider for a path and then the config provider for the text behind it. Scripted providers
 * record what they are asked, which also proves when they are left alone. The final tests replace
 * all four sources with mocks and check which launches select them.
 */
#include "framework/ads/plexa/PlexaAdsConfigStore.h"

#include <gtest/gtest.h>

#include "platform/native/EnginePlayer.h"
#include "framework/ads/plexa/AdEngineConfigFactory.h"
#include "framework/ads/plexa/LocalAdEngineConfigProvider.h"
#include "framework/ads/plexa/MockConfigProviders.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/LaunchArgsService.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

using platform::native::EnginePlayer;

// Answers the profile it is given and records the paths asked of it.
class ScriptedProfileProvider final : public IRemoteAdEngineProfileProvider {
 public:
  // The task is already complete on return, so the store's own steps are all that remains to run.
  engine::Task<AdEngineProfile> RequestProfile() override {
    ++requests;
    return engine::FromResult(profile);
  }
  // Three different paths, so that a mix-up between the formats shows in the result.
  AdEngineProfile profile{"engine/interstitial.json", "engine/rewarded.json", "engine/native.json"};
  int requests = 0;
};

class ScriptedConfigProvider final : public IRemoteAdEngineConfigProvider {
 public:
  engine::Task<std::string> RequestConfigJson(std::string configPath) override {
    paths.push_back(configPath);
    // The answer contains the path, so one comparison shows both that the remote source was used
    // and which path it was given.
    return engine::FromResult("remote:" + configPath);
  }
  std::vector<std::string> paths;
};

class PlexaAdsConfigStoreTest : public ::mavo::sdk::framework::testing::HttpTest {
 protected:
  // The init provider is null, because the tests that use this helper ask for ad configurations
  // only. The two scripted providers are shared by all stores made here, so their records add up
  // over a test.
  PlexaAdsConfigStore Store() { return PlexaAdsConfigStore(profiles, remote, std::make_shared<LocalAdEngineConfigProvider>(), nullptr); }
  // Keeps the store alive until its task has ended. A type that is refused by an exception is not
  // caught here; only failed tasks become text.
  std::string Json(AdType type) {
    PlexaAdsConfigStore store = Store();
    const engine::Task<std::string> task = store.RequestAdEngineConfig(type);
    Run(task);
    return task.IsSucceeded() ? task.Result() : "failed: " + FailureOf(task);
  }
  // Only the app id varies, because it decides whether slots are used at all. The rewarded slot is
  // a single blank for the check that a blank slot counts as none.
  static AdsProfile Profile(std::string amazonAppId) {
    AdsProfile profile;
    profile.BannerId = AdUnitId{"b1", "ib1"};
    profile.InterstitialId = AdUnitId{"i1", ""};
    profile.RewardsId = AdUnitId{"r1", ""};
    profile.AmazonAppId = AdAppId{amazonAppId, ""};
    profile.AmazonBannerSlotId = AdSlotId{"s1", ""};
    profile.AmazonInterstitialSlotId = AdSlotId{"si", ""};
    profile.AmazonRewardedSlotId = AdSlotId{" ", ""};
    return profile;
  }
  std::shared_ptr<ScriptedProfileProvider> profiles = std::make_shared<ScriptedProfileProvider>();
  std::shared_ptr<ScriptedConfigProvider> remote = std::make_shared<ScriptedConfigProvider>();
};

TEST_F(PlexaAdsConfigStoreTest, LocalFormatsComeFromTheProfileAndTheSlotOnlyWithAnAmazonAppId) {
  // The first two rows differ only in the app id: a blank one drops the slot from the JSON
  // although the profile still has "s1".
  struct Case {
    const char* amazonAppId;
    AdType type;
    const char* json;
  } cases[] = {
      {"amz", AdType::Banner,
       R"({"strategy":0,"qx_unit_id":"b1","config":{"ad_platform":4,"ad_unit_id":"b1","ad_amz_slot_id":"s1"}})"},
      {"  ", AdType::Banner, R"({"strategy":0,"qx_unit_id":"b1","config":{"ad_platform":4,"ad_unit_id":"b1"}})"},
      // No native unit: empty ids, and the interstitial's slot.
      {"amz", AdType::NativeInterstitial,
       R"({"strategy":0,"qx_unit_id":"","config":{"ad_platform":4,"ad_unit_id":"","ad_amz_slot_id":"si"}})"},
  };
  for (const Case& c : cases) {
    // Each case brings its own profile, so the core of the preceding case has to go first.
    RevaRuvCore::Reset();
    testing::CoreWithProfile(Profile(c.amazonAppId));
    EXPECT_EQ(Json(c.type), c.json) << c.amazonAppId << " " << static_cast<int>(c.type);
  }
  EXPECT_EQ(profiles->requests, 0) << "local formats never ask the remote profile";
  EXPECT_TRUE(remote->paths.empty());
  // A blank slot is no slot.
  const engine::Task<std::string> rewarded = AdEngineConfigFactory::BuildRewardedAdsConfigJson();
  // The core is still that of the last case, with the app id "amz", so the slot is missing here
  // only because its own text is blank.
  EXPECT_EQ(rewarded.Result(), R"({"strategy":0,"qx_unit_id":"r1","config":{"ad_platform":4,"ad_unit_id":"r1"}})");
}

TEST_F(PlexaAdsConfigStoreTest, FullScreenFormatsFollowTheRemoteProfilesPaths) {
  EXPECT_EQ(Json(AdType::Interstitial), "remote:engine/interstitial.json");
  EXPECT_EQ(Json(AdType::Rewarded), "remote:engine/rewarded.json");
  // Each request asks for its own path once, in the order of the calls.
  EXPECT_EQ(remote->paths, (std::vector<std::string>{"engine/interstitial.json", "engine/rewarded.json"}));
  EXPECT_EQ(Lines(PlexaAdsConfigStore::Tag).front(), "RequestAdEngindConfig configPath: engine/interstitial.json");
}

TEST_F(PlexaAdsConfigStoreTest, RefusalsNameTheirArgument) {
  // The refusal must come out of the call itself and not as a failed task, hence the try block
  // around a call whose result is dropped.
  PlexaAdsConfigStore store = Store();
  try {
    (void)store.RequestAdEngineConfig(AdType::MRec);
    ADD_FAILURE() << "MRec must be refused at once";
  } catch (const std::invalid_argument& e) {
    // The message is compared whole, including the parameter's name and the refused value, so a
    // change to any part of it breaks this check.
    EXPECT_STREQ(e.what(), "不支持的广告类型 (Parameter 'adType')\nActual value was MRec.");
  }
  EXPECT_EQ(profiles->requests, 0) << "nothing is asked before the refusal";
  // The local provider refuses by itself as well, without relying on the store's check.
  EXPECT_THROW((void)LocalAdEngineConfigProvider().RequestConfigJson(static_cast<AdType>(9)), std::invalid_argument);

  // This profile is valid but has no paths. Unlike the unsupported type, the missing path shows up
  // as a failed task, because it is known only after the profile has arrived.
  profiles->profile = AdEngineProfile::FromJson("{}");
  EXPECT_EQ(Json(AdType::Interstitial), "failed: Value cannot be null. (Parameter 'configPath')");
  EXPECT_TRUE(remote->paths.empty());
}

TEST_F(PlexaAdsConfigStoreTest, WithoutAManagerTheAppDescriptionsProfileServes) {
  // No ads profile has been set by this test, so the factory has to fall back to the one in the
  // app description.
  EXPECT_EQ(AdEngineConfigFactory::CurrentProfile()->GetBannerId(),
            RevaRuvCore::CurrentAppSpec()->AdsProfile().BannerId);
  AdsProfile none;
  testing::CoreWithProfile(none);
  // Checks only that there is a failure text, not how it is worded.
  EXPECT_NE(FailureOf(AdEngineConfigFactory::BuildBannerAdsConfigJson()), "") << "a banner needs its unit id";
}

TEST_F(PlexaAdsConfigStoreTest, TheMockSetServesOneMockConfigurationAndTheMockPlatform) {
  PlexaAdsConfigStore store(std::make_shared<MockRemoteAdEngineProfileProvider>(),
                            std::make_shared<MockRemoteAdEngineConfigProvider>(),
                            std::make_shared<MockLocalAdEngineConfigProvider>(),
                            std::make_shared<MockRemoteAdsPlexaAdsInitProvider>());
  // One banner configuration answers for all three formats below, so the ids do not depend on the
  // requested type.
  const std::string mock =
      R"({"strategy":0,"qx_unit_id":"mock_banner","config":{"ad_platform":9,"ad_unit_id":"mock_banner_id","ad_amz_slot_id":"mock_amazon_banner_slot_id"}})";
  for (AdType type : {AdType::Banner, AdType::Interstitial, AdType::Rewarded})
    EXPECT_EQ(Run(store.RequestAdEngineConfig(type)).Result(), mock) << static_cast<int>(type);
  // The native interstitial is the exception in the mock set: its task succeeds, with an empty
  // text.
  EXPECT_EQ(Run(store.RequestAdEngineConfig(AdType::NativeInterstitial)).Result(), "");
  EXPECT_EQ(store.RequestPlexaAdsInitProfile().ConfigPlatformString(), "MOCK:");
  EXPECT_EQ(Run(MockRemoteAdEngineConfigProvider().RequestConfigJson("native_interstitial.json")).Result(), "");
}

TEST_F(PlexaAdsConfigStoreTest, OnlyADebugLaunchWithBothExtrasTrueGetsTheMockSet) {
  // The first row is the only one that passes. The others each miss one condition: an absent
  // extra, an explicit false, a text that is not a boolean, and a run that is not a debug run.
  struct Case {
    bool debugRun;
    std::vector<std::pair<std::string, std::string>> extras;
    bool mock;
  } cases[] = {
      {true, {{"mavo_debug", "true"}, {"mavo_enable_mock", "true"}}, true},
      {true, {{"mavo_debug", "true"}}, false},
      {true, {{"mavo_debug", "true"}, {"mavo_enable_mock", "false"}}, false},
      {true, {{"mavo_debug", "true"}, {"mavo_enable_mock", "maybe"}}, false},
      {false, {{"mavo_debug", "true"}, {"mavo_enable_mock", "true"}}, false},
  };
  for (const Case& c : cases) {
    LegacySDKProxy::SetIsDebug(c.debugRun);
    EnginePlayer::SetLaunchExtras(c.extras);
    // The reload comes after the extras are set, so that the service works with this case's values
    // and not those of the last one.
    LaunchArgsService::Reload();
    EXPECT_EQ(PlexaAdsConfigStore::MockRequested(), c.mock) << c.debugRun << " " << c.extras.size();
  }
  LegacySDKProxy::SetIsDebug(true);
  // "1" counts as true just like "true".
  EnginePlayer::SetLaunchExtras({{"mavo_debug", "1"}, {"mavo_enable_mock", "true"}});
  LaunchArgsService::Reload();
  // The mock platform in the answer proves that the created store really holds the mock set,
  // beyond what MockRequested reports.
  EXPECT_EQ(PlexaAdsConfigStore::CreateForLaunch()->RequestPlexaAdsInitProfile().ConfigPlatformString(), "MOCK:");
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
