/*
 * Converts a config record to JSON text, a native map and a log line, and reads it back from the
 * first two. The inner configuration goes through its own writers and readers, and each reader
 * builds it as a `DefaultAdConfig`. The writers accept a record without an inner configuration,
 * the readers refuse one, so such a record can be written but not read back.
 */
#include "framework/nativeads/records/PlexaAdsConfig.h"

#include <array>

#include "framework/nativeads/records/RecordJson.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;
using mavo::varozu::platform::tools::ObjectConverter;

namespace {
constexpr std::string_view kName = "PlexaAdsConfig";
// `FromMap` unpacks the result of `RequireKeys` by position, so this order must match its
// structured binding.
constexpr std::array<std::string_view, 2> kRequired = {"strategy", "config"};
}  // namespace

PlexaAdsConfig::PlexaAdsConfig() : _qxUnitId("default"), _config(std::make_shared<DefaultAdConfig>()) {}

std::string PlexaAdsConfig::ToJson() const {
  return WriteRecord(
      kName, kName,
      [this] {
        engine::Json j = engine::Json::object();
        j["strategy"] = static_cast<int32_t>(_strategy);
        j["qx_unit_id"] = TextOrNull(_qxUnitId);
        if (_config) {
          std::string error;
          // The inner record yields text, so it is parsed again to nest as an object instead of a
          // quoted string. A parse error is reported under "config".
          std::optional<engine::Json> inner = engine::ParseJson(_config->ToJson(), &error);
          if (!inner) throw engine::JsonFieldError("config", error);
          j["config"] = std::move(*inner);
        } else {
          j["config"] = nullptr;
        }
        return j;
      },
      [this](ExceptionContext& context) {
        context.Set("strategy", EnumName(_strategy));
        context.Set("config", _config ? _config->ToString() : std::string());
      });
}

NativeMap PlexaAdsConfig::ToMap() const {
  // The map carries the strategy's name where the JSON carries its number: "Default" here, 0 in
  // `ToJson`.
  return NativeMap{{"strategy", EnumName(_strategy)},
                   {"qx_unit_id", _qxUnitId ? NativeValue(*_qxUnitId) : NativeValue()},
                   {"config", _config ? NativeValue(_config->ToMap()) : NativeValue()}};
}

std::string PlexaAdsConfig::ToString() const {
  return "PlexaAdsConfig: { strategy: " + EnumName(_strategy) + ", config: " + (_config ? _config->ToString() : "") +
         " }";
}

PlexaAdsConfig PlexaAdsConfig::FromJson(std::string_view json) {
  // Thrown outside the try block, so the handlers below never wrap it.
  if (json.empty()) ThrowEmptyJson("JSON字符串不能为空");
  try {
    const engine::Json j = ParseObject(json, "反序列化返回null");
    auto strategy = j.find("strategy");
    if (strategy == j.end()) throw KeyNotFoundException("JSON中缺少必要的键: strategy");
    const auto value = static_cast<PlexaAdsStrategy>(ToInt32(ToNative(*strategy)));
    // An absent key gives "default", an explicit null gives no value, and other values become
    // text.
    Text unitId = std::string("default");
    if (auto it = j.find("qx_unit_id"); it != j.end()) {
      unitId.reset();
      if (!it->is_null()) unitId = ValueText(ToNative(*it));
    }
    auto config = j.find("config");
    if (config == j.end() || config->is_null()) throw KeyNotFoundException("JSON中缺少必要的键: config");
    auto inner = std::make_shared<DefaultAdConfig>(DefaultAdConfig::FromJson(engine::DumpJson(*config)));
    return PlexaAdsConfig(value, std::move(unitId), std::move(inner));
  } catch (const AdObjectConversionException&) {
    // Must come before the std::exception handler, which would also match this type and wrap an
    // error that already describes the failure.
    throw;
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化PlexaAdsConfig出错: ", json, kName, std::current_exception());
  }
}

PlexaAdsConfig PlexaAdsConfig::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const auto [strategy, config] = RequireKeys(*map, kRequired);
    const auto* name = strategy->If<std::string>();
    if (!name) ThrowCast(*strategy, "String");
    const PlexaAdsStrategy value = ObjectConverter<PlexaAdsStrategy>::ConvertToEnum(*name);
    // Same rule as in `FromJson`: {"qx_unit_id": null} clears the unit id, a map without the key
    // keeps "default".
    Text unitId = std::string("default");
    if (const NativeValue* given = Find(*map, "qx_unit_id")) {
      unitId.reset();
      if (!given->IsNull()) unitId = ValueText(*given);
    }
    const auto* inner = config->If<NativeMap>();
    if (!inner) throw InvalidCastException("config值不是Dictionary<string, object>类型");
    return PlexaAdsConfig(value, std::move(unitId), std::make_shared<DefaultAdConfig>(DefaultAdConfig::FromMap(*inner)));
  } catch (const AdObjectConversionException&) {
    throw;
  } catch (const std::exception&) {
    throw MapConversionFailure(kName, kName, map, std::current_exception(), {.mapsByName = true});
  }
}

}  // namespace mavo::varozu::ads::plexaads
