#pragma once
// A value's JSON text for logs and files: "" (and the failure in the engine log) when it cannot be
// written, e.g. a text that is not UTF-8.
#include <string>

#include <nlohmann/json.hpp>

namespace mavo::sdk::framework {

class JsonParser {
 public:
  // Indented by two blanks with `prettyFormat`, else on one line.
  static std::string ToJson(const nlohmann::json& value, bool prettyFormat = false);

  // Any value the JSON library can write (a record with its to_json).
  template <class T>
  static std::string ToJson(const T& object, bool prettyFormat = false) {
    nlohmann::json value;
    try {
      value = object;
    } catch (const std::exception& e) {
      LogFailure(e);
      return {};
    }
    return ToJson(value, prettyFormat);
  }

 private:
  static void LogFailure(const std::exception& failure);
};

}  // namespace mavo::sdk::framework
