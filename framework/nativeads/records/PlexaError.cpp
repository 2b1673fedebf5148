/*
 * Converts an ad error record to native maps, JSON and display text, and reads the first two back.
 * Both readers wrap what goes wrong during conversion in one exception type that carries the
 * caught error as its inner one. The two written forms differ: the map leaves out optional texts
 * that are absent or empty, while the JSON object has all four members.
 */
#include "framework/nativeads/records/PlexaError.h"

#include <array>

#include "framework/nativeads/records/RecordJson.h"
#include "framework/nativeads/records/RecordText.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {
constexpr std::string_view kName = "PlexaError";
constexpr std::array<std::string_view, 2> kRequired = {"error_code", "message"};
}  // namespace

PlexaError::PlexaError(int32_t errorCode, std::string message, Text info, Text waterfallName)
    : _errorCode(errorCode), _message(std::move(message)), _info(std::move(info)), _waterfallName(std::move(waterfallName)) {}

PlexaError PlexaError::FromMap(const NativeMap* map) {
  try {
    // Thrown inside the try, so a null map also reaches the caller wrapped; the catch passes the
    // null pointer on, and the context then has no map entries.
    if (!map) throw ArgumentException("输入字典不能为空", "map");
    const auto [code, message] = RequireKeys(*map, kRequired);
    const int32_t errorCode = ToInt32(*code);
    // RequireKeys only proves that the key exists. A null code converts to 0, so the message is
    // the one field that needs its own null check.
    if (message->IsNull()) throw InvalidOperationException("message字段不能为空");
    return PlexaError(errorCode, ValueText(*message), OptionalText(*map, "info"), OptionalText(*map, "waterfall_name"));
  } catch (const std::exception&) {
    throw MapConversionFailure(kName, kName, map, std::current_exception());
  }
}

NativeMap PlexaError::ToMap() const {
  NativeMap map{{"error_code", _errorCode}, {"message", _message}};
  // An empty text is dropped like an absent one, so a record whose info is "" comes back from
  // FromMap with no info and no longer compares equal.
  if (_info && !_info->empty()) map.emplace("info", *_info);
  if (_waterfallName && !_waterfallName->empty()) map.emplace("waterfall_name", *_waterfallName);
  return map;
}

std::string PlexaError::ToJson() const {
  return WriteRecord(
      kName, kName,
      [this] {
        engine::Json j = engine::Json::object();
        j["error_code"] = _errorCode;
        j["message"] = _message;
        j["info"] = TextOrNull(_info);
        j["waterfall_name"] = TextOrNull(_waterfallName);
        return j;
      },
      [this](ExceptionContext& context) {
        context.Set("errorCode", std::to_string(_errorCode));
        context.Set("message", _message);
      });
}

PlexaError PlexaError::FromJson(std::string_view json) {
  // Checked before the try, so this failure reaches the caller directly and not as a wrapped
  // conversion failure.
  if (json.empty()) ThrowEmptyJson("JSON字符串不能为空");
  try {
    const engine::Json j = ParseObject(json, "反序列化PlexaError时返回null");
    PlexaError error;
    engine::JsonReadMember(j, "error_code", error._errorCode);
    engine::JsonReadMember(j, "message", error._message);
    engine::JsonReadMember(j, "info", error._info);
    engine::JsonReadMember(j, "waterfall_name", error._waterfallName);
    return error;
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化PlexaError出错: ", json, kName, std::current_exception());
  }
}

std::string PlexaError::ToString() const {
  return "PlexaError{\n  errorCode: " + std::to_string(_errorCode) + ",\n  message: " + _message +
         ",\n  info: " + OrEmpty(_info) + ",\n  waterfallName: " + OrEmpty(_waterfallName) + "\n}\n";
}

}  // namespace mavo::varozu::ads::plexaads
