#pragma once
// A configuration field written as one text "a|b|c" that holds a list of texts.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace mavo::sdk::framework {

class PipeSeparatedStringListConverter {
 public:
  // The "|"-separated parts, blank parts dropped; a value that is not a text reads as empty.
  // The raw text is logged as a warning first.
  static std::vector<std::string> Read(const nlohmann::json& value);
  // The parts joined with "|".
  static nlohmann::json Write(const std::vector<std::string>& list);
};

}  // namespace mavo::sdk::framework
