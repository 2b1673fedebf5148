#pragma once
// Text helpers of the framework runtime (the name keeps the runtime's spelling).
#include <cstdint>
#include <optional>
#include <string_view>

namespace mavo::sdk::framework {

class StringExtention {
 public:
  static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  // The text as a decimal integer (a leading sign and surrounding white space allowed, no thousands
  // separators), else `defaulValue`.
  static std::int32_t ToInt(std::string_view text, std::int32_t defaulValue);
  // The same parse; none when the text is not a 32-bit decimal integer.
  static std::optional<std::int32_t> TryParseInt(std::string_view text);
};

}  // namespace mavo::sdk::framework
