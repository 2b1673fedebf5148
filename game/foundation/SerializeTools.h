#pragma once
// JSON text for records and back: with the general JSON library settings (compact, or
// indented by two blanks), or as the engine's JSON utility writes it (always compact).
// Records declare their fields with SPOTDIFF_JSON_FIELDS (engine/storage/Json.h).
//
// This header pulls in the JSON library; include it only where JSON is handled.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/storage/Json.h"

namespace game {

// A conversion that gave nothing.
class NullReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text the JSON reader could not turn into the record.
class JsonReadException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Formatting { None = 0, Indented = 1 };

class SerializeTools {
 public:
  static constexpr const char* kNothingMessage = "JSON deserialization returned nothing";

  template <class T>
  static std::string ObjToString(const T& obj, Formatting formatting = Formatting::None) {
    return engine::ToJson(obj, formatting == Formatting::Indented);
  }

  // Throws NullReferenceException for an empty text or the text null, JsonReadException otherwise.
  template <class T>
  static T StringToObj(std::string_view str) {
    if (str.empty()) throw NullReferenceException(kNothingMessage);
    if (IsNullLiteral(str)) throw NullReferenceException(NothingFor(kNothingMessage, str));
    T value{};
    std::string error;
    if (!engine::FromJsonInto(str, value, &error)) throw JsonReadException(error);
    return value;
  }

  // Always compact: `formatting` has no effect, as with the engine's utility.
  template <class T>
  static std::string EngineJsonObjToString(const T& obj, Formatting formatting = Formatting::None) {
    (void)formatting;
    return engine::ToEngineJson(obj, false);
  }

  template <class T>
  static T EngineJsonStringToObj(std::string_view str) {
    if (str.empty() || IsNullLiteral(str)) {
      throw NullReferenceException(NothingFor("EngineJsonStringToObj: JSON deserialization returned nothing", str));
    }
    T value{};
    std::string error;
    if (!engine::FromEngineJsonInto(str, value, &error)) throw JsonReadException(error);
    return value;
  }

  static bool IsNullLiteral(std::string_view text);
  // `statement`, a line break, "Deserialize string is : " and the text.
  static std::string NothingFor(std::string_view statement, std::string_view text);
};

}  // namespace game
