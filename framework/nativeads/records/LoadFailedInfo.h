#pragma once
// A failed ad load as the plug-in reports it: the engine (its id under the camel-case key
// "engineId"), platform, format, unit and waterfall, and the plug-in's error when it sent one.
// Map, JSON and text forms as `PlexaAd`'s; the map and JSON forms nest the error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/records/IRelayEventData.h"
#include "framework/nativeads/records/PlexaError.h"

namespace mavo::varozu::ads::plexaads {

class LoadFailedInfo : public IRelayEventData {
 public:
  using Text = std::optional<std::string>;

  LoadFailedInfo() = default;
  LoadFailedInfo(int64_t engineId, AdPlatformType adPlatform, plexaads::AdType adType, std::string adUnitId,
                 Text waterfallName = {}, std::optional<PlexaError> error = {});

  // Required, in this order: "engineId", "ad_platform", "ad_type", "ad_unit_id". An "error" map
  // is read as a `PlexaError` (its failure fails the whole read); any other "error" value leaves
  // the error empty.
  static LoadFailedInfo FromMap(const platform::native::NativeMap* map);
  static LoadFailedInfo FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }
  static LoadFailedInfo FromJson(std::string_view json);
  static plexaads::AdType ParseAdType(std::optional<std::string_view> rawAdType);

  platform::native::NativeMap ToMap() const override;
  std::string ToJson() const;
  std::string ToString() const override;

  int64_t EngineId() const override { return _engineId; }
  AdPlatformType AdPlatform() const { return _adPlatform; }
  plexaads::AdType AdType() const override { return _adType; }
  const std::string& AdUnitId() const { return _adUnitId; }
  const Text& WaterfallName() const { return _waterfallName; }
  const std::optional<PlexaError>& Error() const { return _error; }

  void SetEngineId(int64_t value) { _engineId = value; }
  void SetAdPlatform(AdPlatformType value) { _adPlatform = value; }
  void SetAdType(plexaads::AdType value) { _adType = value; }
  void SetAdUnitId(std::string value) { _adUnitId = std::move(value); }
  void SetWaterfallName(Text value) { _waterfallName = std::move(value); }
  void SetError(std::optional<PlexaError> value) { _error = std::move(value); }

  bool operator==(const LoadFailedInfo&) const = default;

 private:
  int64_t _engineId = 0;
  AdPlatformType _adPlatform = AdPlatformType::ADMOB;
  plexaads::AdType _adType = plexaads::AdType::Banner;
  std::string _adUnitId;
  Text _waterfallName;
  std::optional<PlexaError> _error;
};

}  // namespace mavo::varozu::ads::plexaads
