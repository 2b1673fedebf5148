// [HashSetExtensions] invariant lower-casing of text sets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "framework/core/utils/HashSetExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(HashSetExtensions, MembersAreLowerCasedInACopyOrInPlace) {
  const std::unordered_set<std::string> names{"Level_Start", "ÄRGER", "ad_SHOW"};
  const auto lowered = HashSetExtensions::ToLowerCase(names);
  EXPECT_EQ(lowered, (std::unordered_set<std::string>{"level_start", "ärger", "ad_show"}));
  EXPECT_EQ(names.count("Level_Start"), 1u);  // the input is kept

  // The comparer stays: a descending set is still descending.
  std::set<std::string, std::greater<>> ordered{"B", "A", "b"};
  HashSetExtensions::ToLowerCaseInPlace(ordered);
  EXPECT_EQ(std::vector<std::string>(ordered.begin(), ordered.end()), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(HashSetExtensions::ToLowerCase<std::set<std::string>>(nullptr).empty());
  EXPECT_EQ(HashSetExtensions::ToLowerInvariant("\xff" "AB"), "\xff" "ab");  // stray bytes stay
}

}  // namespace
}  // namespace mavo::sdk::framework
