/*
 * Hashes bytes in three stages: whole four-byte blocks, then the one to three left over, then the
 * length and a final mix. Blocks are assembled lowest byte first, so the result depends on neither
 * the machine's byte order nor alignment.
 */
#include "framework/core/utils/Murmur3.h"

namespace mavo::sdk::framework {
namespace {

constexpr std::uint32_t kC1 = 0xcc9e2d51;
constexpr std::uint32_t kC2 = 0x1b873593;

// r must be 1 to 31, since a shift by 32 is undefined.
constexpr std::uint32_t Rotl(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

}  // namespace

std::uint32_t Murmur3::Hash32(std::string_view input, std::uint32_t seed) {
  const auto* data = reinterpret_cast<const unsigned char*>(input.data());
  const std::size_t length = input.size();
  const std::size_t blocks = length / 4;
  std::uint32_t h = seed;
  for (std::size_t i = 0; i < blocks; ++i) {
    const unsigned char* p = data + i * 4;
    std::uint32_t k = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    k *= kC1;
    k = Rotl(k, 15);
    k *= kC2;
    h ^= k;
    h = Rotl(h, 13);
    h = h * 5 + 0xe6546b64;
  }
  const unsigned char* tail = data + blocks * 4;
  std::uint32_t k = 0;
  // For 7 bytes, one block is already mixed and case 3 falls through to gather bytes 6, 5 and 4.
  switch (length & 3) {
    case 3: k ^= static_cast<std::uint32_t>(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= static_cast<std::uint32_t>(tail[1]) << 8; [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= kC1;
      k = Rotl(k, 15);
      k *= kC2;
      h ^= k;
  }
  // A tail of zero bytes leaves h unchanged, so the length is what separates it from no tail.
  h ^= static_cast<std::uint32_t>(length);
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

}  // namespace mavo::sdk::framework
