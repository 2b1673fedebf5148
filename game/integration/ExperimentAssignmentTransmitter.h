#pragma once
// The game's experiment re-assignment: a forced remote-configuration fetch each time the best
// level enters a new bucket, with its settings under the remote key "exp_assign_config". A
// dispatch does not wait for its fetch; the cooldown keeps a second one from starting.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/storage/Json.h"
#include "framework/core/remoteconfig/LevelBucketFetchTransmitter.h"

namespace game {

struct ExperimentAssignmentConfig {
  bool Enabled = true;
  int32_t Step = 5;
  std::string Exp = "local";
  int32_t CooldownInSecond = 15;
};
// Missing members keep their defaults.
void from_json(const engine::Json& json, ExperimentAssignmentConfig& config);

class ExperimentAssignmentTransmitter final : public mavo::sdk::framework::LevelBucketFetchTransmitter {
 public:
  static constexpr const char* Tag = "ExperimentAssignment";
  static constexpr const char* ConfigKey = "exp_assign_config";
  ExperimentAssignmentTransmitter() : LevelBucketFetchTransmitter({Tag, false, false}) {}

 protected:
  std::optional<mavo::sdk::framework::LevelBucketFetchSettings> ReadInitialSettings() const override;
  std::optional<mavo::sdk::framework::LevelBucketFetchSettings> ReadUpdatedSettings(
      const mavo::sdk::framework::RemoteConfigManager::Getter& snapshot) const override;
};

}  // namespace game
