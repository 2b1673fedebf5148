// [HashUtils] the 29-bit list hash.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/utils/HashUtils.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(HashUtils, ListsHashByCombiningFromTheSeedThenFinishing) {
  // Worked by hand from the two formulas.
  EXPECT_EQ(HashUtils::Combine(0, 1), 1025u ^ (1025u >> 6));
  EXPECT_EQ(HashUtils::Finish(1), ((9u ^ 0u) * 32769u) & 0x1FFFFFFFu);
  const std::vector<std::int32_t> list{3, -1, 7};
  std::uint32_t expected = HashUtils::kSeed;
  for (int v : list) expected = HashUtils::Combine(expected, static_cast<std::uint32_t>(v));
  EXPECT_EQ(HashUtils::HashIntList(list), HashUtils::Finish(expected));
  EXPECT_LE(HashUtils::HashIntList(list), 0x1FFFFFFFu);
  EXPECT_NE(HashUtils::HashIntList(std::vector<std::int32_t>{1, 2}), HashUtils::HashIntList(std::vector<std::int32_t>{2, 1}));
  // A null counts 0; a 32-bit integer is its own hash code.
  const std::vector<ObjectValue> objects{std::monostate{}, 3, -1, 7};
  EXPECT_EQ(HashUtils::HashObjects(objects),
            HashUtils::HashIntList(std::vector<std::int32_t>{0, 3, -1, 7}));
}

}  // namespace
}  // namespace mavo::sdk::framework
