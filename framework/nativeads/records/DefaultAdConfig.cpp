/*
 * Converts an ad unit's configuration to a map, JSON and log text, and reads it back from the
 * first two. Maps carry the platform by name and JSON carries its number, so each reader has to
 * stay paired with its own writer. Both readers build a new record and turn a standard exception
 * raised in their try block into a conversion failure, so a caller gets a whole record or an
 * exception.
 */
#include "framework/nativeads/records/DefaultAdConfig.h"

#include <array>

#include "framework/nativeads/records/RecordJson.h"
#include "framework/nativeads/records/RecordText.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {
constexpr std::string_view kLabel = "AdConfig";
constexpr std::string_view kName = "DefaultAdConfig";
// FromMap binds the found values by position, so this order must match the names there.
constexpr std::array<std::string_view, 2> kRequired = {"ad_platform", "ad_unit_id"};
}  // namespace

std::string DefaultAdConfig::ToJson() const {
  return WriteRecord(
      kLabel, kName,
      [this] {
        engine::Json j = engine::Json::object();
        j["ad_platform"] = static_cast<int32_t>(_adPlatform);
        if (_adUnitId) j["ad_unit_id"] = *_adUnitId;
        if (_adAmazonSlotId) j["ad_amz_slot_id"] = *_adAmazonSlotId;
        return j;
      },
      [this](ExceptionContext& context) {
        context.Set("adPlatform", EnumName(_adPlatform));
        context.Set("adUnitId", OrEmpty(_adUnitId));
      });
}

NativeMap DefaultAdConfig::ToMap() const {
  // Without a unit id the key stays, holding null; a missing slot id drops its key.
  NativeMap map{{"ad_platform", EnumName(_adPlatform)},
                {"ad_unit_id", _adUnitId ? NativeValue(*_adUnitId) : NativeValue()}};
  if (_adAmazonSlotId) map.emplace("ad_amz_slot_id", *_adAmazonSlotId);
  return map;
}

std::string DefaultAdConfig::ToString() const {
  return "AdConfig: { ad_platform: " + EnumName(_adPlatform) + ", ad_unit_id: " + OrEmpty(_adUnitId) +
         ", ad_amz_slot_id: " + OrEmpty(_adAmazonSlotId) + " }";
}

DefaultAdConfig DefaultAdConfig::FromJson(std::string_view json) {
  // Checked before the try block, so this error reaches the caller unwrapped.
  if (json.empty()) ThrowEmptyJson("JSON字符串不能为空");
  try {
    const engine::Json j = ParseObject(json, "反序列化返回null");
    // Replaces the default constructor's ADMOB and empty unit id, so {} reads as MAX with no id.
    DefaultAdConfig config(AdPlatformType::MAX, std::nullopt);
    engine::JsonReadMember(j, "ad_platform", config._adPlatform);
    engine::JsonReadMember(j, "ad_unit_id", config._adUnitId);
    engine::JsonReadMember(j, "ad_amz_slot_id", config._adAmazonSlotId);
    return config;
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化AdConfig出错: ", json, kName, std::current_exception());
  }
}

DefaultAdConfig DefaultAdConfig::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const auto [platform, unitId] = RequireKeys(*map, kRequired);
    const AdPlatformType source = ParsePlatform(*platform);
    std::string unit = RequiredText(*unitId, "ad_unit_id");
    Text slot;
    if (const NativeValue* value = Find(*map, "ad_amz_slot_id")) slot = RequiredText(*value, "ad_amz_slot_id");
    return DefaultAdConfig(source, std::move(unit), std::move(slot));
  } catch (const std::exception&) {
    throw MapConversionFailure(kLabel, kName, map, std::current_exception());
  }
}

}  // namespace mavo::varozu::ads::plexaads
