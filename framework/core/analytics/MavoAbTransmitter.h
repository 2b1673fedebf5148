#pragma once
// The framework's experiment re-assignment: a forced remote-configuration fetch each time the
// best level enters a new bucket (settings under "mavo_ab_config" at start, "exp_rea_config" in
// later snapshots), the hub's A/B properties refreshed after every successful fetch, and every
// event of the maker's channel handed to the hub's activation tracking. A dispatch lasts until its
// fetch has completed.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/storage/Json.h"
#include "framework/core/remoteconfig/LevelBucketFetchTransmitter.h"

namespace mavo::sdk::framework {

struct MavoAbConfig {
  bool EnabledActivation = true;
  int32_t Step = 5;
  std::string Exp = "local";
  int32_t CooldownInSecond = 15;
};
// Missing members keep their defaults.
void from_json(const engine::Json& json, MavoAbConfig& config);

class MavoAbTransmitter final : public LevelBucketFetchTransmitter {
 public:
  static constexpr const char* Tag = "MavoAbTransmitter";
  MavoAbTransmitter() : LevelBucketFetchTransmitter({Tag, true, true}) {}

  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities,
                                 const std::optional<AppEventOptions>& options) override;

 protected:
  std::optional<LevelBucketFetchSettings> ReadInitialSettings() const override;
  std::optional<LevelBucketFetchSettings> ReadUpdatedSettings(const RemoteConfigManager::Getter& snapshot) const override;
  void OnFetchSucceeded() override;
};

}  // namespace mavo::sdk::framework
