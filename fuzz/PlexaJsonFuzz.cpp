// The JSON readers of the native ad bridge's records, profile and configurations, and of the Plexa
// engine's remote engine profile and init parameters: any text reads as a record or fails with the
// conversion error (an empty one with the argument error), and a record read writes JSON that
// reads back to it; init parameters always name at least one platform.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "framework/ads/plexa/AdEngineProfile.h"
#include "framework/ads/plexa/PlexaAdsRemoteInitProfile.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/LoadFailedInfo.h"
#include "framework/nativeads/records/PlexaAd.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/nativeads/records/PlexaAdsProfile.h"
#include "framework/nativeads/records/PlexaError.h"
#include "framework/nativeads/records/PlexaReward.h"
#include "framework/nativeads/records/SegmentCollection.h"

namespace {

namespace ads = mavo::varozu::ads::plexaads;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

template <class F>
auto Read(std::string_view json, F read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const ads::AdObjectConversionException&) {
    return std::nullopt;
  } catch (const ads::ArgumentException&) {
    Require(json.empty(), "only an empty text fails outside the conversion error");
    return std::nullopt;
  }
}

template <class Record>
void ReadsBack(std::string_view json) {
  if (auto record = Read(json, [&] { return Record::FromJson(json); })) {
    Require(Record::FromJson(record->ToJson()) == *record, "a record's JSON reads back to it");
    (void)record->ToString();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  ReadsBack<ads::PlexaAd>(json);
  ReadsBack<ads::PlexaError>(json);
  ReadsBack<ads::PlexaReward>(json);
  ReadsBack<ads::LoadFailedInfo>(json);
  ReadsBack<ads::SegmentCollection>(json);
  ReadsBack<ads::DefaultAdConfig>(json);
  if (auto profile = Read(json, [&] { return ads::PlexaAdsProfile::FromJson(json); })) {
    Require(ads::PlexaAdsProfile::FromJson(profile->ToJson()).ToJson() == profile->ToJson(), "the profile reads back");
    (void)profile->ToString();
    (void)ads::PlexaAdsProfile::FromMap(profile->ToMap());
  }
  if (auto config = Read(json, [&] { return ads::PlexaAdsConfig::FromJson(json); }))
    Require(ads::PlexaAdsConfig::FromJson(config->ToJson()).ToJson() == config->ToJson(), "the configuration reads back");
  namespace plexa = mavo::sdk::framework::ads::plexa;
  (void)Read(json, [&] { return plexa::AdEngineProfile::FromJson(json); });
  if (auto init = Read(json, [&] { return plexa::PlexaAdsRemoteInitProfile::FromJson(json); }))
    Require(!init->ConfigPlatforms().empty(), "init parameters name a platform");
  return 0;
}
