#pragma once
// The Plexa engine's one entry in the app property store: the last remote engine profile text that
// parsed ("plexaads@plexa_ads_engine_profiles", tag "ads", not synced), so that a launch whose remote
// configuration comes late still finds the engine configurations.
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework::ads::plexa {

class PlexaAdsProperty {
 public:
  static constexpr const char* Tag = "PlexaAdsProperty";

  static const storage::PropertyKey& AdEngineProfile();
  // None when never written.
  static engine::Task<std::optional<std::string>> GetAdEngineProfile(storage::AppProperty& appProperty);
  // An empty text is refused with a warning and leaves the stored one; a write the store refuses
  // fails the task.
  static engine::Task<void> SetAdEngineProfile(storage::AppProperty& appProperty, std::string value);
};

}  // namespace mavo::sdk::framework::ads::plexa
