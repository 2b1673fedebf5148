#pragma once
// Masking of identifiers and tokens before they reach a log line or a text form.
#include <string>
#include <string_view>

namespace mavo::sdk::framework {

class StringExtensions {
 public:
  // "" for an empty text; longer than 2 x maxVisible: the first and last maxVisible characters with
  // one "*" per hidden character between them; otherwise a "*" per character. Characters are UTF-8
  // code points, so a multi-byte character is never cut.
  static std::string ToSecretString(std::string_view value, int maxVisible);
};

}  // namespace mavo::sdk::framework
