#pragma once
// The remote analytics configuration ("analytics_config"), with its defaults for missing keys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "framework/core/analytics/contract/AnalyticsCapabilities.h"

namespace mavo::sdk::framework {

// Purpose masks per consent type: bit n stands for consent purpose n+1.
struct DmaConstants {
  static constexpr int32_t AnalyticsStorage = 0;
  static constexpr int32_t AdStorage = 1;
  static constexpr int32_t AdPersonalization = 12;
  static constexpr int32_t AdUserData = 65;
};

enum class GoogleDmaType { AnalyticsStorage = 0, AdStorage = 1, AdPersonalization = 2, AdUserData = 3 };

struct AnalyticsConfig {
  std::vector<std::string> Capabilities{"firebase", "facebook", "mavo"};
  int32_t DelayedInSeconds = 10;
  int32_t ExpiredInDays = 7;
  std::string Strategy;
  bool EnabledStrategy = true;
  std::vector<int32_t> GoogleDmaMask{DmaConstants::AnalyticsStorage, DmaConstants::AdStorage,
                                     DmaConstants::AdPersonalization, DmaConstants::AdUserData};
  std::vector<std::string> DmaCountry;
  std::optional<int32_t> AdjustDeferredAdRevenueDurationInMinutes;
  int32_t AbnormalRevenueThreshold = 10;
  bool AppsflyerForceDataUsage = true;
  bool AdjustEnableAdService = true;
  bool EnableSerialUpload = false;

  // Only "firebase", "facebook" and "mavo" are recognised.
  AnalyticsCapabilities ToAnalyticsCapabilities() const;
  bool GoogleDmaGranted(GoogleDmaType type, int32_t flags) const;
};

void from_json(const engine::Json& json, AnalyticsConfig& config);

}  // namespace mavo::sdk::framework
