/*
 * Turns each show request into its JSON text. The banner writes placement, position and offset,
 * while the other three share one helper and differ only in the record name they pass.
 */
#include "framework/nativeads/records/AdShowRequest.h"

#include "framework/nativeads/records/RecordJson.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {

std::string PlacementOnly(std::string_view name, const std::optional<std::string>& placement) {
  return WriteRecord(name, name, [&placement] { return engine::Json{{"placement", TextOrNull(placement)}}; });
}

}  // namespace

std::string BannerShowRequest::ToJson() const {
  return WriteRecord("BannerShowRequest", "BannerShowRequest", [this] {
    engine::Json j = engine::Json::object();
    j["placement"] = TextOrNull(Placement());
    // `bottom` is written as 1 and `start` as 2, while an unset position gives null. Both branches
    // are wrapped in `Json` because the conditional needs one common type.
    j["position"] = _position ? engine::Json(static_cast<int32_t>(*_position)) : engine::Json(nullptr);
    j["offset"] = engine::json_detail::FloatForJson(_offset);
    return j;
  });
}

std::string InterstitialShowRequest::ToJson() const { return PlacementOnly("InterstitialShowRequest", Placement()); }

std::string NativeInterstitialShowRequest::ToJson() const {
  return PlacementOnly("NativeInterstitialShowRequest", Placement());
}

std::string RewardedShowRequest::ToJson() const { return PlacementOnly("RewardedShowRequest", Placement()); }

}  // namespace mavo::varozu::ads::plexaads
