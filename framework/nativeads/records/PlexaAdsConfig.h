#pragma once
// The configuration a native ad engine is created from: the strategy, the unit id under which the
// plug-in's mediation knows the unit, and the unit's inner configuration. `ToJson` is the text the
// plug-in reads: {"strategy":0,"qx_unit_id":"U","config":{"ad_platform":4,"ad_unit_id":"U"}}, the
// inner configuration nested as an object.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/utils/EnumConvert.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/IPlexaAdsConfig.h"

namespace mavo::varozu::ads::plexaads {

enum class PlexaAdsStrategy : int32_t { Default = 0 };

inline std::span<const mavo::sdk::framework::EnumMember<PlexaAdsStrategy>> EnumMembers(PlexaAdsStrategy) {
  static constexpr mavo::sdk::framework::EnumMember<PlexaAdsStrategy> kMembers[] = {{"Default", PlexaAdsStrategy::Default}};
  return kMembers;
}

class PlexaAdsConfig {
 public:
  using Text = std::optional<std::string>;

  // Strategy Default, unit id "default", a `DefaultAdConfig` made without arguments.
  PlexaAdsConfig();
  PlexaAdsConfig(PlexaAdsStrategy strategy, Text qxUnitId, std::shared_ptr<const IPlexaAdsConfig> config)
      : _strategy(strategy), _qxUnitId(std::move(qxUnitId)), _config(std::move(config)) {}

  // "strategy" is required (a number or a text of one); "qx_unit_id" is "default" when absent;
  // "config" is required and read as a `DefaultAdConfig`.
  static PlexaAdsConfig FromJson(std::string_view json);
  // "strategy" (the exact member name or a number) and "config" (a map) are required.
  static PlexaAdsConfig FromMap(const platform::native::NativeMap* map);
  static PlexaAdsConfig FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }

  std::string ToJson() const;
  platform::native::NativeMap ToMap() const;
  // "PlexaAdsConfig: { strategy: Default, config: AdConfig: { … } }".
  std::string ToString() const;

  PlexaAdsStrategy Strategy() const { return _strategy; }
  const Text& QxUnitId() const { return _qxUnitId; }
  const std::shared_ptr<const IPlexaAdsConfig>& Config() const { return _config; }
  void SetStrategy(PlexaAdsStrategy value) { _strategy = value; }
  void SetQxUnitId(Text value) { _qxUnitId = std::move(value); }
  void SetConfig(std::shared_ptr<const IPlexaAdsConfig> value) { _config = std::move(value); }

 private:
  PlexaAdsStrategy _strategy = PlexaAdsStrategy::Default;
  Text _qxUnitId;
  std::shared_ptr<const IPlexaAdsConfig> _config;
};

}  // namespace mavo::varozu::ads::plexaads
