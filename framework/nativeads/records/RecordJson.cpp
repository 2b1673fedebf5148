/*
 * Parses and writes the records' JSON, converts between JSON values and native values, and keeps
 * input text out of messages and secrets out of logged JSON. Readers call ParseObject and wrap
 * what it throws with JsonConversionFailure; writers hand WriteRecord a builder and a context
 * callback. The two value converters call themselves for nested lists and maps. MaskSecretMembers
 * works on raw text without parsing it, so it also handles JSON that is cut off or malformed.
 */
#include "framework/nativeads/records/RecordJson.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

namespace mavo::varozu::ads::plexaads::conversion {

void ThrowEmptyJson(std::string_view message) { throw ArgumentException(std::string(message), "json"); }

// Separates three failures: text that does not parse, a JSON null, which gets the caller's own
// message, and another kind such as an array. The caller can then read members knowing that it
// holds an object.
engine::Json ParseObject(std::string_view json, std::string_view nullMessage) {
  std::string error;
  std::optional<engine::Json> parsed = engine::ParseJson(json, &error);
  if (!parsed) throw std::runtime_error(error);
  if (parsed->is_null()) throw InvalidOperationException(std::string(nullMessage));
  if (!parsed->is_object()) throw std::runtime_error(std::string("expected a JSON object, got ") + parsed->type_name());
  // `*parsed` is not a local variable by name, so without the move the whole tree would be copied.
  return std::move(*parsed);
}

AdObjectConversionException JsonConversionFailure(std::string_view wrapMessage, std::string_view json,
                                                  std::string_view typeName, std::exception_ptr inner) {
  ExceptionContext context{{"json", CutForContext(json)}, {"targetType", FullTypeName(typeName)}};
  // Reads `inner` before the return statement moves it.
  std::string message = std::string(wrapMessage) + ErrorMessage(inner);
  return AdObjectConversionException(std::move(message), std::move(context), std::move(inner));
}

// The context callback runs only after a failure, so a normal write does not pay for it.
std::string WriteRecord(std::string_view label, std::string_view typeName, const std::function<engine::Json()>& build,
                        const std::function<void(ExceptionContext&)>& context) {
  try {
    // Writes one compact line and keeps non-ASCII characters as they are. The strict handler
    // throws on text that is not valid UTF-8, which leads to the catch below.
    return build().dump(-1, ' ', false, engine::Json::error_handler_t::strict);
  } catch (const std::exception& e) {
    // Only the JSON layer's own failures are the writer's; anything else is the caller's to see.
    if (!dynamic_cast<const nlohmann::json::exception*>(&e) && !dynamic_cast<const engine::JsonFieldError*>(&e)) throw;
    ExceptionContext entries{{"sourceType", FullTypeName(typeName)}};
    // An empty std::function would throw when called, hence the test.
    if (context) context(entries);
    std::exception_ptr inner = std::current_exception();
    std::string message = "序列化" + std::string(label) + "时出错: " + ErrorMessage(inner);
    throw AdObjectConversionException(std::move(message), std::move(entries), std::move(inner));
  }
}

// Whole numbers that fit become int64_t, never int32_t, so an Int32 sent through JSON and back
// holds a different kind. Null and kinds without a case of their own become a null value.
NativeValue ToNative(const engine::Json& value) {
  switch (value.type()) {
    case engine::Json::value_t::boolean: return value.get<bool>();
    case engine::Json::value_t::number_integer: return value.get<int64_t>();
    case engine::Json::value_t::number_unsigned: {
      const auto n = value.get<uint64_t>();
      // 9223372036854775807 still fits and stays whole; 9223372036854775808 becomes a double,
      // which may cost precision for larger numbers but avoids a wrap to negative.
      if (std::in_range<int64_t>(n)) return static_cast<int64_t>(n);
      return static_cast<double>(n);
    }
    case engine::Json::value_t::number_float: return value.get<double>();
    case engine::Json::value_t::string: return value.get<std::string>();
    case engine::Json::value_t::array: {
      NativeList list;
      list.reserve(value.size());
      for (const auto& item : value) list.push_back(ToNative(item));
      return list;
    }
    case engine::Json::value_t::object: {
      NativeMap map;
      for (auto it = value.begin(); it != value.end(); ++it) map.insert_or_assign(it.key(), ToNative(it.value()));
      return map;
    }
    default: return nullptr;
  }
}

// Visits the variant inside the value, with one overload per kind; the empty state becomes JSON
// null.
engine::Json ToJsonValue(const NativeValue& value) {
  struct Visitor {
    engine::Json operator()(std::monostate) const { return nullptr; }
    engine::Json operator()(bool v) const { return v; }
    engine::Json operator()(int32_t v) const { return v; }
    engine::Json operator()(int64_t v) const { return v; }
    engine::Json operator()(float v) const { return engine::json_detail::FloatForJson(v); }
    engine::Json operator()(double v) const { return v; }
    engine::Json operator()(const std::string& v) const { return v; }
    engine::Json operator()(const NativeList& list) const {
      engine::Json out = engine::Json::array();
      for (const auto& item : list) out.push_back(ToJsonValue(item));
      return out;
    }
    engine::Json operator()(const NativeMap& map) const {
      engine::Json out = engine::Json::object();
      for (const auto& [key, item] : map) engine::JsonAppendUnique(out, key, ToJsonValue(item));
      return out;
    }
  };
  return std::visit(Visitor{}, value.Raw());
}

std::string WithoutInputEcho(std::string_view message) {
  // The JSON parser's messages can quote the input after this marker. Without the marker find()
  // gives npos, and substr then keeps the whole message.
  const std::size_t echo = message.find("; last read:");
  return std::string(message.substr(0, echo));
}

namespace {

// A member name as the parser would read it: simple escapes and \u escapes of ASCII decoded.
std::string DecodeKey(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  std::string key;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      key += raw[i];
      continue;
    }
    const char next = raw[++i];
    if (next == 'u') {
      bool hex = i + 4 < raw.size();
      unsigned code = 0;
      for (std::size_t k = 1; k <= 4 && hex; ++k) {
        const auto h = static_cast<unsigned char>(raw[i + k]);
        hex = std::isxdigit(h) != 0;
        code = code * 16 + static_cast<unsigned>(std::isdigit(h) ? h - '0' : std::tolower(h) - 'a' + 10);
      }
      // When the four digits are incomplete or invalid, control falls through and the 'u' is kept
      // as an ordinary character.
      if (hex) {
        i += 4;
        key += code < 0x80 ? static_cast<char>(code) : '?';  // beyond ASCII: no secret member's name
        continue;
      }
    }
    key += next;
  }
  return key;
}

}  // namespace

// Copies the text while tracking two flags. With "pin" among the keys, {"pin": "secret"} sets the
// first flag at "pin", the colon turns it into the second, and the string after it is written
// masked. A listed name used as a value is followed by a comma or bracket, which clears the flag.
std::string MaskSecretMembers(std::string_view json, std::span<const std::string_view> keys) {
  std::string out;
  out.reserve(json.size());
  bool afterSecretKey = false;   // the last token was a string naming a secret member
  bool secretValueNext = false;  // ... and a ':' followed it
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    if (c == '"') {
      std::size_t end = i + 1;
      while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
      // Skipping an escape moves two places, which can pass the end when the text stops right
      // after a backslash.
      end = std::min(end, json.size());
      const std::string_view raw = json.substr(i + 1, end - i - 1);
      const bool closed = end < json.size();
      if (secretValueNext) {
        out += '"';
        // A string that the input cuts off is masked as well, just without a closing quote.
        out += MaskSecret(raw);
        if (closed) out += '"';
        secretValueNext = false;
        afterSecretKey = false;
      } else {
        out.append(json.substr(i, end - i + (closed ? 1 : 0)));
        // The comparison uses the decoded name, so an escaped spelling still matches, while the
        // output keeps the spelling of the input.
        const std::string key = DecodeKey(raw);
        afterSecretKey = std::find(keys.begin(), keys.end(), key) != keys.end();
      }
      i = closed ? end + 1 : end;
      continue;
    }
    if (c == ':') {
      secretValueNext = afterSecretKey;
      // Whitespace reaches neither branch, so the flags survive a gap before or after the colon.
      afterSecretKey = false;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      afterSecretKey = false;
      secretValueNext = false;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace mavo::varozu::ads::plexaads::conversion
