#pragma once
// The JSON side of the bridge's records: reading a record's text (with the readers' failure
// messages and contexts), writing one compactly, and moving values between JSON and the map form.
// For the records' own files (it pulls in the JSON library).
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/storage/Json.h"
#include "framework/nativeads/records/RecordConversion.h"

namespace mavo::varozu::ads::plexaads {
class SegmentCollection;
}

namespace mavo::varozu::ads::plexaads::conversion {

// A null or empty input: the argument error on "json" that readers raise unwrapped.
[[noreturn]] void ThrowEmptyJson(std::string_view message);

// The parsed text, which must be an object. A text that is no JSON fails with the parser's
// message, one that reads as null with `nullMessage`.
engine::Json ParseObject(std::string_view json, std::string_view nullMessage);

// `wrapMessage` + the caught message, with "json" (the input, cut) and "targetType".
AdObjectConversionException JsonConversionFailure(std::string_view wrapMessage, std::string_view json,
                                                  std::string_view typeName, std::exception_ptr inner);

// Builds and writes a record's JSON; a failure of the writer becomes an `AdObjectConversionException`
// "序列化<label>时出错: " + its message, with "sourceType" and the entries `context` adds.
std::string WriteRecord(std::string_view label, std::string_view typeName, const std::function<engine::Json()>& build,
                        const std::function<void(ExceptionContext&)>& context = {});

// JSON numbers become 64-bit integers (doubles past that range), objects text-keyed maps.
NativeValue ToNative(const engine::Json& value);
// A map-form value as JSON: maps as objects, lists as arrays.
engine::Json ToJsonValue(const NativeValue& value);

// The segment collection's JSON object, and the collection read from one (failures name the
// member's path).
engine::Json SegmentsToJson(const SegmentCollection& segments);
SegmentCollection SegmentsFromJson(const engine::Json& object);

// A parse failure's message without the parser's echo of the text it read ("; last read: '…'"),
// for readers whose input holds secrets.
std::string WithoutInputEcho(std::string_view message);
// The JSON text with the string values of the members named `keys` masked, lexically, so a text
// that does not parse is masked as well (an unterminated value to its end).
std::string MaskSecretMembers(std::string_view json, std::span<const std::string_view> keys);

// A text member or null.
inline engine::Json TextOrNull(const std::optional<std::string>& text) {
  return text ? engine::Json(*text) : engine::Json(nullptr);
}

}  // namespace mavo::varozu::ads::plexaads::conversion
