/*
 * Reads a failed ad load from a map or JSON and writes it back in either form, or as labelled
 * text. Maps name the platform and ad type while JSON numbers them, so the two forms are not
 * interchangeable. The optional error is converted by PlexaError in the map form, but member by
 * member here in the JSON form. A standard exception inside a reader's try block leaves as a
 * conversion failure, so no half-filled record escapes.
 */
#include "framework/nativeads/records/LoadFailedInfo.h"

#include <array>

#include "framework/nativeads/records/RecordJson.h"
#include "framework/nativeads/records/RecordText.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {
constexpr std::string_view kName = "LoadFailedInfo";
// The order is part of the contract with FromMap, which unpacks the four values by position.
constexpr std::array<std::string_view, 4> kRequired = {"engineId", "ad_platform", "ad_type", "ad_unit_id"};
}  // namespace

LoadFailedInfo::LoadFailedInfo(int64_t engineId, AdPlatformType adPlatform, plexaads::AdType adType,
                               std::string adUnitId, Text waterfallName, std::optional<PlexaError> error)
    : _engineId(engineId),
      _adPlatform(adPlatform),
      _adType(adType),
      _adUnitId(std::move(adUnitId)),
      _waterfallName(std::move(waterfallName)),
      _error(std::move(error)) {}

// The qualifier is needed: inside the class the bare name finds this member first, and the call
// would recurse without end.
plexaads::AdType LoadFailedInfo::ParseAdType(std::optional<std::string_view> rawAdType) {
  return conversion::ParseAdType(rawAdType);
}

LoadFailedInfo LoadFailedInfo::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const auto [engineId, platform, adType, unitId] = RequireKeys(*map, kRequired);
    std::optional<PlexaError> error;
    // Runs before the scalar conversions, so when both the nested error and, say, the engine id
    // are bad, the nested failure is the one reported.
    if (const NativeValue* value = Find(*map, "error"))
      if (const auto* nested = value->If<NativeMap>()) error = PlexaError::FromMap(*nested);
    const int64_t id = ToInt64(*engineId);
    const AdPlatformType source = ParsePlatform(*platform);
    // The key is required but its value may be null; the parser then gets nullopt instead of a
    // text made from null.
    const plexaads::AdType type = adType->IsNull() ? ParseAdType(std::nullopt) : ParseAdType(ValueText(*adType));
    std::string unit = RequiredText(*unitId, "ad_unit_id");
    return LoadFailedInfo(id, source, type, std::move(unit), OptionalText(*map, "waterfall_name"), std::move(error));
  } catch (const std::exception&) {
    throw MapConversionFailure(kName, kName, map, std::current_exception(), {.typeNameKey = "error"});
  }
}

NativeMap LoadFailedInfo::ToMap() const {
  NativeMap map{{"engineId", _engineId},
                {"ad_platform", EnumName(_adPlatform)},
                {"ad_type", EnumName(_adType)},
                {"ad_unit_id", _adUnitId}};
  if (_error) map.emplace("error", _error->ToMap());
  // An empty name is left out just as a missing one is, so the map cannot tell the two apart.
  if (_waterfallName && !_waterfallName->empty()) map.emplace("waterfall_name", *_waterfallName);
  return map;
}

std::string LoadFailedInfo::ToJson() const {
  return WriteRecord(
      kName, kName,
      [this] {
        engine::Json j = engine::Json::object();
        j["engineId"] = _engineId;
        j["ad_platform"] = static_cast<int32_t>(_adPlatform);
        j["ad_type"] = static_cast<int32_t>(_adType);
        j["ad_unit_id"] = _adUnitId;
        j["waterfall_name"] = TextOrNull(_waterfallName);
        // Unlike ToMap, the "error" key is written in both cases, as null when there is no error.
        // The nested keys are spelled out here and must match those FromJson reads.
        if (_error) {
          j["error"] = engine::Json{{"error_code", _error->ErrorCode()},
                                    {"message", _error->Message()},
                                    {"info", TextOrNull(_error->Info())},
                                    {"waterfall_name", TextOrNull(_error->WaterfallName())}};
        } else {
          j["error"] = nullptr;
        }
        return j;
      },
      [this](ExceptionContext& context) {
        context.Set("engineId", std::to_string(_engineId));
        context.Set("adPlatform", EnumName(_adPlatform));
        context.Set("adType", EnumName(_adType));
        context.Set("adUnitId", _adUnitId);
      });
}

LoadFailedInfo LoadFailedInfo::FromJson(std::string_view json) {
  if (json.empty()) ThrowEmptyJson("JSON string cannot be null or empty");
  try {
    const engine::Json j = ParseObject(json, "反序列化LoadFailedInfo时返回null");
    // Members missing from the JSON keep the field defaults: engine id 0, ADMOB, Banner and an
    // empty unit id.
    LoadFailedInfo info;
    engine::JsonReadMember(j, "engineId", info._engineId);
    engine::JsonReadMember(j, "ad_platform", info._adPlatform);
    engine::JsonReadMember(j, "ad_type", info._adType);
    engine::JsonReadMember(j, "ad_unit_id", info._adUnitId);
    engine::JsonReadMember(j, "waterfall_name", info._waterfallName);
    // Stricter than FromMap: a missing or null error means none, but "error": "timeout" raises
    // here, whereas FromMap would leave the error empty.
    if (auto it = j.find("error"); it != j.end() && !it->is_null()) {
      if (!it->is_object()) throw engine::JsonFieldError("error", std::string("expected an object, got ") + it->type_name());
      PlexaError error;
      try {
        int32_t code = 0;
        std::string message;
        PlexaError::Text infoText, waterfall;
        engine::JsonReadMember(*it, "error_code", code);
        engine::JsonReadMember(*it, "message", message);
        engine::JsonReadMember(*it, "info", infoText);
        engine::JsonReadMember(*it, "waterfall_name", waterfall);
        error = PlexaError(code, std::move(message), std::move(infoText), std::move(waterfall));
      } catch (const engine::JsonFieldError& e) {
        // The nested reads know only their own key, so the outer member's name is passed along
        // before the failure travels on.
        throw e.Within("error");
      }
      info._error = std::move(error);
    }
    return info;
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化LoadFailedInfo出错: ", json, kName, std::current_exception());
  }
}

std::string LoadFailedInfo::ToString() const {
  // Without an error or waterfall name the label is still printed, with nothing after it.
  return "LoadFailedInfo{\n  EngineId   : " + std::to_string(_engineId) + "\n  AdPlatform : " + EnumName(_adPlatform) +
         "\n  AdType     : " + EnumName(_adType) + "\n  AdUnitId   : " + _adUnitId +
         "\n  Error      : " + (_error ? _error->ToString() : std::string()) +
         "\n  WaterfallName       : " + OrEmpty(_waterfallName) + "\n}\n";
}

}  // namespace mavo::varozu::ads::plexaads
