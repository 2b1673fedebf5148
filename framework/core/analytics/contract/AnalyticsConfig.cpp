/*
 * Fills the analytics configuration from JSON and answers questions about it. Each key is read on
 * its own, so one bad value does not cost the others. The channel names and consent masks read
 * this way are interpreted later, on each call.
 */
#include "framework/core/analytics/contract/AnalyticsConfig.h"

#include <algorithm>

namespace mavo::sdk::framework {
namespace {

// A key of the wrong type keeps its default rather than failing the whole configuration.
template <class T>
void Read(const engine::Json& json, const char* key, T& field) {
  auto it = json.find(key);
  // An explicit null counts as a missing key.
  if (it == json.end() || it->is_null()) return;
  try {
    // get throws before the assignment happens, so the field still holds its earlier value. A list
    // is replaced as a whole, not merged with its default.
    field = it->get<T>();
  } catch (const std::exception&) {
  }
}

}  // namespace

AnalyticsCapabilities AnalyticsConfig::ToAnalyticsCapabilities() const {
  auto has = [this](const char* name) { return std::find(Capabilities.begin(), Capabilities.end(), name) != Capabilities.end(); };
  return AnalyticsCapabilities::Of(has("firebase"), has("facebook"), has("mavo"), false, false, false);
}

bool AnalyticsConfig::GoogleDmaGranted(GoogleDmaType type, int32_t flags) const {
  static constexpr int32_t kBuiltIn[] = {DmaConstants::AnalyticsStorage, DmaConstants::AdStorage,
                                         DmaConstants::AdPersonalization, DmaConstants::AdUserData};
  const auto index = static_cast<std::size_t>(type);
  // A configured list shorter than four falls back to the built-in mask for the missing types.
  const int32_t mask = index < GoogleDmaMask.size() ? GoogleDmaMask[index] : kBuiltIn[index];
  // Every bit of the mask must be granted: mask 12 needs bits 4 and 8, so flags 4 fail and 13
  // pass. Mask 0 asks for nothing and is granted whatever the flags.
  return (mask & flags) == mask;
}

void from_json(const engine::Json& json, AnalyticsConfig& config) {
  if (!json.is_object()) return;
  Read(json, "cap", config.Capabilities);
  Read(json, "init_delay_s", config.DelayedInSeconds);
  Read(json, "expired_d", config.ExpiredInDays);
  Read(json, "strategy", config.Strategy);
  Read(json, "enabled_strategy", config.EnabledStrategy);
  Read(json, "google_dma", config.GoogleDmaMask);
  Read(json, "dma_country", config.DmaCountry);
  Read(json, "deferred_ad_revenue_duration", config.AdjustDeferredAdRevenueDurationInMinutes);
  Read(json, "abnormal_revenue_threshold", config.AbnormalRevenueThreshold);
  Read(json, "af_force_data_usage", config.AppsflyerForceDataUsage);
  Read(json, "adjust_enable_ad_service", config.AdjustEnableAdService);
  Read(json, "enable_serial_upload", config.EnableSerialUpload);
}

}  // namespace mavo::sdk::framework
