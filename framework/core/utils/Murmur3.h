#pragma once
// MurmurHash3, x86 32-bit variant: stable bucketing of identifiers (the same on every device).
#include <cstdint>
#include <string_view>

namespace mavo::sdk::framework {

class Murmur3 {
 public:
  // Over the UTF-8 bytes of the text.
  static std::uint32_t Hash32(std::string_view input, std::uint32_t seed = 0);
};

}  // namespace mavo::sdk::framework
