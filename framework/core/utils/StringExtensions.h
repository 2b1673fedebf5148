#pragma once
// Masking of identifiers and tokens before they reach a log line or a text form, and splitting.
#include <string>
#include <string_view>
#include <vector>

namespace mavo::sdk::framework {

class StringExtensions {
 public:
  // "" for an empty text; longer than 2 x maxVisible: the first and last maxVisible characters with
  // one "*" per hidden character between them; otherwise a "*" per character. Characters are UTF-8
  // code points, so a multi-byte character is never cut.
  static std::string ToSecretString(std::string_view value, int maxVisible);
  // Every part between separators, empty ones included: "a||b" gives "a", "", "b"; "" gives "".
  static std::vector<std::string> Split(const std::string& text, char separator);
};

}  // namespace mavo::sdk::framework
