/*
 * Feeds two remote settings objects into the base class's fetch settings and forwards the names of
 * events that carry the Mavo flag to the hub. Both readers go through ToSettings, so no config
 * gives no settings, while an empty JSON object gives the struct's defaults.
 */
#include "framework/core/analytics/MavoAbTransmitter.h"

#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

std::optional<LevelBucketFetchSettings> ToSettings(const std::optional<MavoAbConfig>& config) {
  if (!config) return std::nullopt;
  return LevelBucketFetchSettings{config->EnabledActivation, config->Step, config->Exp, config->CooldownInSecond};
}

}  // namespace

// Resets the target first, so a reused config keeps no old values. {"Step": 10} gives Step 10 with
// Exp "local" and a cooldown of 15; a non-object gives the defaults.
void from_json(const engine::Json& json, MavoAbConfig& config) {
  config = MavoAbConfig{};
  if (!json.is_object()) return;
  config.EnabledActivation = json.value("EnabledActivation", config.EnabledActivation);
  config.Step = json.value("Step", config.Step);
  config.Exp = json.value("Exp", config.Exp);
  config.CooldownInSecond = json.value("CooldownInSecond", config.CooldownInSecond);
}

AnalyticsCapabilities MavoAbTransmitter::Transmit(const std::string& name, const std::optional<ObjectMap>&,
                                                  AnalyticsCapabilities capabilities,
                                                  const std::optional<AppEventOptions>&) {
  if (capabilities.HasCapability(AnalyticsCapabilities::Mavo)) {
    MavoAnalytics::Instance().TrackAbActivationEvent(name);
    Log::I(Line("transmitter enabled"), "Analytics");
  }
  // The hub merges each answer into the flags it hands to the next transmitter; this one names no
  // channel.
  return AnalyticsCapabilities::EmptyCapabilities();
}

std::optional<LevelBucketFetchSettings> MavoAbTransmitter::ReadInitialSettings() const {
  return ToSettings(RemoteConfigManager::Instance().GetObject<MavoAbConfig>("mavo_ab_config"));
}

std::optional<LevelBucketFetchSettings> MavoAbTransmitter::ReadUpdatedSettings(
    const RemoteConfigManager::Getter& snapshot) const {
  return ToSettings(ReadObject<MavoAbConfig>(snapshot, "exp_rea_config"));
}

void MavoAbTransmitter::OnFetchSucceeded() {
  // A failed refresh is logged and goes no further, provided it derives from std::exception.
  try {
    MavoAnalytics::Instance().RefreshAbProperties();
  } catch (const std::exception& e) {
    Log::W(Line(std::string("refresh AB properties failed: ") + e.what()), "Analytics");
  }
}

}  // namespace mavo::sdk::framework
