/*
 * Reads the remote object under ConfigKey, either from the live RemoteConfigManager or from a
 * snapshot passed in, and hands it on as fetch settings.
 */
#include "game/integration/ExperimentAssignmentTransmitter.h"

namespace game {
namespace {

namespace fw = mavo::sdk::framework;

std::optional<fw::LevelBucketFetchSettings> ToSettings(const std::optional<ExperimentAssignmentConfig>& config) {
  // An absent config stays absent: the struct's defaults apply only once an object was read.
  if (!config) return std::nullopt;
  return fw::LevelBucketFetchSettings{config->Enabled, config->Step, config->Exp, config->CooldownInSecond};
}

}  // namespace

void from_json(const engine::Json& json, ExperimentAssignmentConfig& config) {
  // Starting from a fresh value drops whatever the target held, so {"Step": 10} gives Step 10,
  // Enabled true, Exp "local" and a cooldown of 15.
  config = ExperimentAssignmentConfig{};
  if (!json.is_object()) return;
  config.Enabled = json.value("Enabled", config.Enabled);
  config.Step = json.value("Step", config.Step);
  config.Exp = json.value("Exp", config.Exp);
  config.CooldownInSecond = json.value("CooldownInSecond", config.CooldownInSecond);
}

std::optional<fw::LevelBucketFetchSettings> ExperimentAssignmentTransmitter::ReadInitialSettings() const {
  return ToSettings(fw::RemoteConfigManager::Instance().GetObject<ExperimentAssignmentConfig>(ConfigKey));
}

std::optional<fw::LevelBucketFetchSettings> ExperimentAssignmentTransmitter::ReadUpdatedSettings(
    const fw::RemoteConfigManager::Getter& snapshot) const {
  return ToSettings(ReadObject<ExperimentAssignmentConfig>(snapshot, ConfigKey));
}

}  // namespace game
