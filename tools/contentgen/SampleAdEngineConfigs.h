#pragma once
// The engine configurations the Plexa engine downloads from the content server, each naming the
// app's unit of its format (the units the test ad network serves), and the two remote values that
// point the engine at them and name the platforms its bridge starts with.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/Json.h"

namespace contentgen {

inline constexpr std::string_view kPlexaInterstitialConfig = "engine/interstitial.json";
inline constexpr std::string_view kPlexaRewardedConfig = "engine/rewarded.json";

// "plexa_ads_engine_profiles" and "plexa_ads_init_parameters".
void AddPlexaAdsRemoteConfig(engine::Json& entries);
bool WritePlexaAdEngineConfigs(const std::filesystem::path& root, std::string* error);

}  // namespace contentgen
