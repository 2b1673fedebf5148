#pragma once
// A unit's serving platform, ad unit id and optional Amazon slot id. JSON members in field order:
// "ad_platform" as a number (always), "ad_unit_id" (left out only when there is none),
// "ad_amz_slot_id" (left out when there is none).
#include <optional>
#include <string>
#include <string_view>

#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/records/IPlexaAdsConfig.h"

namespace mavo::varozu::ads::plexaads {

class DefaultAdConfig : public IPlexaAdsConfig {
 public:
  using Text = std::optional<std::string>;

  // ADMOB, an empty unit id and no slot id.
  DefaultAdConfig() = default;
  DefaultAdConfig(AdPlatformType adPlatform, Text adUnitId, Text adAmazonSlotId = {})
      : _adPlatform(adPlatform), _adUnitId(std::move(adUnitId)), _adAmazonSlotId(std::move(adAmazonSlotId)) {}

  // A missing "ad_platform" is MAX; a missing or null "ad_unit_id" none.
  static DefaultAdConfig FromJson(std::string_view json);
  // Required: "ad_platform" (a text naming a platform in any letter case), "ad_unit_id".
  static DefaultAdConfig FromMap(const platform::native::NativeMap* map);
  static DefaultAdConfig FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }

  std::string ToJson() const override;
  platform::native::NativeMap ToMap() const override;
  // "AdConfig: { ad_platform: MAX, ad_unit_id: u, ad_amz_slot_id: s }".
  std::string ToString() const override;

  AdPlatformType AdPlatform() const { return _adPlatform; }
  const Text& AdUnitId() const { return _adUnitId; }
  const Text& AdAmazonSlotId() const { return _adAmazonSlotId; }
  void SetAdPlatform(AdPlatformType value) { _adPlatform = value; }
  void SetAdUnitId(Text value) { _adUnitId = std::move(value); }
  void SetAdAmazonSlotId(Text value) { _adAmazonSlotId = std::move(value); }

  bool operator==(const DefaultAdConfig&) const = default;

 private:
  AdPlatformType _adPlatform = AdPlatformType::ADMOB;
  Text _adUnitId = std::string();
  Text _adAmazonSlotId;
};

}  // namespace mavo::varozu::ads::plexaads
