/*
 * Writes one engine configuration file for each of the interstitial and rewarded formats, and adds
 * the remote values that lead the engine to them. Both halves use the same path constants, so the
 * advertised paths match the files as long as the root is what the content server serves. The unit
 * ids come from the app's own ads profile.
 */
#include "tools/contentgen/SampleAdEngineConfigs.h"

#include <memory>
#include <optional>

#include "engine/storage/FileSystem.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"

namespace contentgen {
namespace {

namespace fw = mavo::sdk::framework;
namespace px = mavo::varozu::ads::plexaads;

// The id goes in twice, for the configuration and for its MAX platform entry, and both must name
// the same unit.
std::string EngineConfig(const std::optional<fw::AdUnitId>& unit) {
  const std::string id = unit ? unit->Id() : std::string();
  return px::PlexaAdsConfig(px::PlexaAdsStrategy::Default, id,
                            std::make_shared<const px::DefaultAdConfig>(px::AdPlatformType::MAX, id))
      .ToJson();
}

}  // namespace

void AddPlexaAdsRemoteConfig(engine::Json& entries) {
  engine::Json profile = engine::Json::object();
  profile["interstitialConfigPath"] = std::string(kPlexaInterstitialConfig);
  profile["rewardedConfigPath"] = std::string(kPlexaRewardedConfig);
  profile["nativeInterstitialConfigPath"] = "";
  // Stored as JSON text inside a string value, not as a nested object.
  entries["plexa_ads_engine_profiles"] = engine::DumpJson(profile);
  entries["plexa_ads_init_parameters"] = R"({"ad_platforms":["MAX"]})";
}

bool WritePlexaAdEngineConfigs(const std::filesystem::path& root, std::string* error) {
  const auto appSpec = fw::MavoSpecFactory::Create(fw::MavoSpecFactory::Flavors::main);
  // A reference into the spec, so appSpec has to stay alive through the loop.
  const fw::AdsProfile& profile = appSpec->AdsProfile();
  for (const auto& [path, unit] : {std::pair{kPlexaInterstitialConfig, profile.InterstitialId},
                                   std::pair{kPlexaRewardedConfig, profile.RewardsId}}) {
    const std::filesystem::path file = root / std::string(path);
    // The first failure ends the run; a file written before it stays.
    if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
    if (!engine::FileSystem::WriteFileAtomic(file, EngineConfig(unit), error)) return false;
  }
  return true;
}

}  // namespace contentgen
