/*
 * Answers the configuration requests from fixed values, without network or storage. The profile
 * provider and the remote config provider share the path constants, so a request that reads the
 * profile first and then asks for its interstitial or rewarded path ends in the mock JSON.
 * Requests outside the known set succeed with an empty string, so the caller must look at the text
 * to notice them.
 */
#include "framework/ads/plexa/MockConfigProviders.h"

#include <memory>

#include "framework/core/log/Log.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;

namespace {

constexpr const char* kInterstitialPath = "mock_interstitial.json";
constexpr const char* kRewardedPath = "mock_rewarded.json";

plexaads::PlexaAdsConfig MockConfig() {
  return plexaads::PlexaAdsConfig(plexaads::PlexaAdsStrategy::Default, "mock_banner",
                                  std::make_shared<const plexaads::DefaultAdConfig>(
                                      AdPlatformType::MOCK, "mock_banner_id", "mock_amazon_banner_slot_id"));
}

}  // namespace

const AdEngineProfile& MockRemoteAdEngineProfileProvider::MockProfile() {
  // Allocated once and not deleted, so the returned reference stays valid until the process ends,
  // even during static destruction.
  static const auto* profile = new AdEngineProfile(kInterstitialPath, kRewardedPath, "native_interstitial.json");
  return *profile;
}

engine::Task<AdEngineProfile> MockRemoteAdEngineProfileProvider::RequestProfile() {
  Log::W("Returning mock AdEngineProfile.", "MockRemoteAdEngineProfileProvider");
  return engine::FromResult(AdEngineProfile(MockProfile()));
}

engine::Task<std::string> MockRemoteAdEngineConfigProvider::RequestConfigJson(std::string configPath) {
  constexpr const char* tag = "MockRemoteAdEngineConfigProvider";
  // The profile's third path, "native_interstitial.json", matches neither constant and gets the
  // empty placeholder below.
  if (configPath == kInterstitialPath || configPath == kRewardedPath) {
    std::string json = MockConfig().ToJson();
    // Logged before the return moves json away.
    Log::D(std::string(configPath == kInterstitialPath ? "Returning mock interstital config : "
                                                       : "Returning mock reward config : ") +
               json,
           tag);
    return engine::FromResult(std::move(json));
  }
  Log::W("Returning placeholder mock config for path: " + configPath, tag);
  return engine::FromResult(std::string());
}

engine::Task<std::string> MockLocalAdEngineConfigProvider::RequestConfigJson(AdType adType) {
  constexpr const char* tag = "MockLocalAdEngineConfigProvider";
  if (adType == AdType::Banner) {
    const plexaads::PlexaAdsConfig config = MockConfig();
    Log::D("Returnning mock banner config : " + config.ToString(), tag);
    return engine::FromResult(config.ToJson());
  }
  Log::W("Returning placeholder mock local config for ad type: " + plexaads::EnumName(adType), tag);
  return engine::FromResult(std::string());
}

PlexaAdsRemoteInitProfile MockRemoteAdsPlexaAdsInitProvider::RequestPlexaAdsInitProfile() {
  Log::W("Returning mock platform only", "MockRemoteAdsPlexaAdsInitProvider");
  // PlexaAdsRemoteInitProfile trims and uppercases names before it compares them, so "Mock"
  // matches its accepted name "MOCK".
  return PlexaAdsRemoteInitProfile(std::vector<std::string>{"Mock"});
}

}  // namespace mavo::sdk::framework::ads::plexa
