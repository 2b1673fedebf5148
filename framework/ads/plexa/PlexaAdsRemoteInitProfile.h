#pragma once
// The ad platforms the bridge is started with: the remote value "plexa_ads_init_parameters", a JSON
// object whose "ad_platforms" member names them ({"ad_platforms": ["MAX", "ULP"]}; its other
// members are the engine start-up's). Names are matched trimmed and upper-cased; unknown ones (and
// "FACEBOOK") are dropped with a warning on every read, and with none left the default list
// MAX, ULP, ADMOB serves.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/nativeads/records/AdType.h"

namespace mavo::sdk::framework::ads::plexa {

class PlexaAdsRemoteInitProfile {
 public:
  static constexpr std::string_view Tag = "PlexaAdsRemoteInitProfile";
  using AdPlatformType = ::mavo::varozu::ads::plexaads::AdPlatformType;

  explicit PlexaAdsRemoteInitProfile(std::optional<std::vector<std::string>> ad_platforms = std::nullopt)
      : _adPlatforms(ad_platforms ? std::move(*ad_platforms) : std::vector<std::string>()) {}

  // As `AdEngineProfile::FromJson`: an empty text fails unwrapped, anything unreadable is logged and
  // fails as the bridge's conversion error.
  static PlexaAdsRemoteInitProfile FromJson(std::string_view json);
  static PlexaAdsRemoteInitProfile DefaultEmpty() { return PlexaAdsRemoteInitProfile(); }
  // MAX, ULP, ADMOB.
  static const std::vector<AdPlatformType>& DefaultAdPlatforms();
  // False (and INVALID) for none or a name outside the accepted table, with the warning naming the
  // raw text.
  static bool TryMapAdPlatform(std::optional<std::string_view> rawPlatform, AdPlatformType& platform);

  const std::vector<std::string>& AdPlatforms() const { return _adPlatforms; }
  // The accepted names' platforms in order, duplicates kept.
  std::vector<AdPlatformType> AdPlatformTypes() const;
  // `AdPlatformTypes`, or the default list when it is empty.
  std::vector<AdPlatformType> ConfigPlatforms() const;
  // Each of `ConfigPlatforms` followed by ":" ("MAX:ULP:ADMOB:").
  std::string ConfigPlatformString() const;

 private:
  std::vector<std::string> _adPlatforms;
};

}  // namespace mavo::sdk::framework::ads::plexa
