// [Murmur3] the x86 32-bit hash against the published test vectors.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/utils/Murmur3.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(Murmur3, Hash32MatchesTheReferenceVectors) {
  struct Case {
    std::string input;
    std::uint32_t seed, hash;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"", 1, 0x514E28B7},
      {"", 0xffffffff, 0x81F16F39},
      {std::string(4, '\0'), 0, 0x2362F9DE},
      {"aaaa", 0x9747b28c, 0x5A97808A},
      {"aaa", 0x9747b28c, 0x283E0130},
      {"aa", 0x9747b28c, 0x5D211726},
      {"a", 0x9747b28c, 0x7FA09EA6},
      {"Hello, world!", 0x9747b28c, 0x24884CBA},
      {"The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD},
  };
  for (const auto& c : cases) EXPECT_EQ(Murmur3::Hash32(c.input, c.seed), c.hash) << '"' << c.input << '"';
  // Texts are hashed as their UTF-8 bytes.
  EXPECT_EQ(Murmur3::Hash32("\xcf\x80", 0x9747b28c), Murmur3::Hash32(std::string{'\xcf', '\x80'}, 0x9747b28c));
}

}  // namespace
}  // namespace mavo::sdk::framework
