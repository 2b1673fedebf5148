#pragma once
// One ad of the native plug-in: the engine it belongs to, its format and serving platform, the
// impression revenue and the ad's texts. Read from the plug-in's event maps (`FromMap`); written
// back as a map (`ToMap`, enum values by member name, so the map reads back), as compact JSON
// (`ToJson`, enum values as numbers) and as a multi-line text for logs (`ToString`).
//
// Readers return a complete record or raise `AdObjectConversionException` (code 3003) whose
// context names the target type and every entry of the map ("map_" + key).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/records/IRelayEventData.h"

namespace mavo::varozu::ads::plexaads {

class PlexaAd : public IRelayEventData {
 public:
  using Text = std::optional<std::string>;

  PlexaAd() = default;
  PlexaAd(int64_t engineId, plexaads::AdType adType, AdPlatformType adPlatform, double revenue, std::string adUnitId,
          Text format = {}, Text waterfallName = {}, Text placement = {}, Text networkName = {},
          Text networkPlacement = {}, Text creativeId = {}, Text adReviewCreativeId = {});

  // Required, in this order: "engine_id", "ad_type", "ad_platform", "ad_unit_id", "revenue".
  // A null map fails as "Map不能为null".
  static PlexaAd FromMap(const platform::native::NativeMap* map);
  static PlexaAd FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }
  // An empty text fails unwrapped (an argument error on "json").
  static PlexaAd FromJson(std::string_view json);
  static plexaads::AdType ParseAdType(std::optional<std::string_view> rawAdType);

  platform::native::NativeMap ToMap() const override;
  std::string ToJson() const;
  std::string ToString() const override;

  int64_t EngineId() const override { return _engineId; }
  plexaads::AdType AdType() const override { return _adType; }
  AdPlatformType AdPlatform() const { return _adPlatform; }
  double Revenue() const { return _revenue; }
  const std::string& AdUnitId() const { return _adUnitId; }
  const Text& Format() const { return _format; }
  const Text& WaterfallName() const { return _waterfallName; }
  const Text& Placement() const { return _placement; }
  const Text& NetworkName() const { return _networkName; }
  const Text& NetworkPlacement() const { return _networkPlacement; }
  const Text& CreativeId() const { return _creativeId; }
  const Text& AdReviewCreativeId() const { return _adReviewCreativeId; }

  void SetEngineId(int64_t value) { _engineId = value; }
  void SetAdType(plexaads::AdType value) { _adType = value; }
  void SetAdPlatform(AdPlatformType value) { _adPlatform = value; }
  void SetRevenue(double value) { _revenue = value; }
  void SetAdUnitId(std::string value) { _adUnitId = std::move(value); }
  void SetFormat(Text value) { _format = std::move(value); }
  void SetWaterfallName(Text value) { _waterfallName = std::move(value); }
  void SetPlacement(Text value) { _placement = std::move(value); }
  void SetNetworkName(Text value) { _networkName = std::move(value); }
  void SetNetworkPlacement(Text value) { _networkPlacement = std::move(value); }
  void SetCreativeId(Text value) { _creativeId = std::move(value); }
  void SetAdReviewCreativeId(Text value) { _adReviewCreativeId = std::move(value); }

  bool operator==(const PlexaAd&) const = default;

 private:
  int64_t _engineId = 0;
  plexaads::AdType _adType = plexaads::AdType::Banner;
  AdPlatformType _adPlatform = AdPlatformType::ADMOB;
  double _revenue = 0;
  std::string _adUnitId;
  Text _format;
  Text _waterfallName;
  Text _placement;
  Text _networkName;
  Text _networkPlacement;
  Text _creativeId;
  Text _adReviewCreativeId;
};

}  // namespace mavo::varozu::ads::plexaads
