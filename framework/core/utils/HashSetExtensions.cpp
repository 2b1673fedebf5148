/*
 * Lower-cases UTF-8 text one code point at a time with ICU's simple, locale-independent mapping,
 * so each decoded character yields exactly one character.
 */
#include "framework/core/utils/HashSetExtensions.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace mavo::sdk::framework {

std::string HashSetExtensions::ToLowerInvariant(std::string_view text) {
  std::string lowered;
  // Only a starting capacity: U+023A takes two bytes and its lower case U+2C65 takes three, so the
  // result can outgrow it.
  lowered.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      // Not UTF-8: the bytes stay as they were.
      lowered.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    uint8_t out[U8_MAX_LENGTH];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(out, n, U8_MAX_LENGTH, u_tolower(c), error);
    lowered.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
  }
  return lowered;
}

}  // namespace mavo::sdk::framework
