#pragma once
// Text helpers.
#include <string>
#include <string_view>

namespace game {

class StringExtension {
 public:
  // UTF-8 percent-encoding for a URL query in which a space is "%20", never "+".
  static std::string EscapeURL(std::string_view url);
  // The form encoding of the engine: unreserved characters kept, a space as "+", the rest as %XX.
  static std::string FormEscape(std::string_view text);
};

}  // namespace game
