#include "framework/ads/plexa/PlexaAdsProperty.h"

#include <stdexcept>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::ads::plexa {

const storage::PropertyKey& PlexaAdsProperty::AdEngineProfile() {
  static const auto* key = new storage::PropertyKey(
      storage::PropertyKey::General("plexa_ads_engine_profiles", "ads", "plexaads", false));
  return *key;
}

engine::Task<std::optional<std::string>> PlexaAdsProperty::GetAdEngineProfile(storage::AppProperty& appProperty) {
  return appProperty.GetStringOrNull(AdEngineProfile(), std::nullopt);
}

engine::Task<void> PlexaAdsProperty::SetAdEngineProfile(storage::AppProperty& appProperty, std::string value) {
  if (value.empty()) {
    Log::W("PlexaAdsProperty: SetAdEngineProfile called with null or empty value.", Tag);
    co_return;
  }
  // The store answers false when it could not keep the text: the caller must not take it as kept.
  if (!co_await appProperty.SetString(AdEngineProfile(), std::move(value)))
    throw std::runtime_error("the property store did not keep " + AdEngineProfile().Key());
}

}  // namespace mavo::sdk::framework::ads::plexa
