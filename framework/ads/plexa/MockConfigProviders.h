#pragma once
// The configuration sources of a debug launch without remote configuration or content server: the
// bridge starts with the MOCK platform, and banner, interstitial and rewarded units get one fixed
// mock configuration (unit "mock_banner", platform MOCK). Every answer is immediate and logged.
#include "framework/ads/plexa/AdEngineConfigProviders.h"

namespace mavo::sdk::framework::ads::plexa {

class MockRemoteAdEngineProfileProvider final : public IRemoteAdEngineProfileProvider {
 public:
  // Paths "mock_interstitial.json", "mock_rewarded.json", native "native_interstitial.json".
  static const AdEngineProfile& MockProfile();
  engine::Task<AdEngineProfile> RequestProfile() override;
};

class MockRemoteAdEngineConfigProvider final : public IRemoteAdEngineConfigProvider {
 public:
  // The mock configuration for the mock profile's two paths, "" for any other.
  engine::Task<std::string> RequestConfigJson(std::string configPath) override;
};

class MockLocalAdEngineConfigProvider final : public ILocalAdEngineConfigProvider {
 public:
  // The mock configuration for Banner, "" for any other format.
  engine::Task<std::string> RequestConfigJson(AdType adType) override;
};

class MockRemoteAdsPlexaAdsInitProvider final : public IRemoteAdsPlexaAdsInitProvider {
 public:
  // Platforms "Mock" alone.
  PlexaAdsRemoteInitProfile RequestPlexaAdsInitProfile() override;
};

}  // namespace mavo::sdk::framework::ads::plexa
