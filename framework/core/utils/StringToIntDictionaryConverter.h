#pragma once
// A configuration field written as one text "k1:1;k2:2" that holds a map of texts to numbers.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace mavo::sdk::framework {

class StringToIntDictionaryConverter {
 public:
  // Parts split at ";" (empty ones dropped), each split at ":"; a part of exactly a key and an
  // integer is stored, any other part skipped. A key given twice stops the reading with the line
  // "Parse ConfigMap error: ..." and yields what was read before it. A value that is not a text
  // reads as empty.
  static std::map<std::string, std::int32_t> Read(const nlohmann::json& value);
  // "k1:1;k2:2".
  static nlohmann::json Write(const std::map<std::string, std::int32_t>& map);
};

}  // namespace mavo::sdk::framework
