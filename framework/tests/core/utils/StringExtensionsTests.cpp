// [StringExtensions] masking of identifiers and tokens.
#include <gtest/gtest.h>

#include "framework/core/utils/StringExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Masks the middle of a text with one star per hidden character and leaves the given number of
// characters readable at both ends.
FRAMEWORK_TEST(StringExtensions, ToSecretStringShowsOnlyTheEndsOfLongTexts) {
  struct Case {
    const char* value;
    int visible;
    const char* masked;
  };
  // With 2 visible, "abcde" hides one character, but "abcd" would show in full and is masked
  // whole. A count of -3 acts as 0, and "ä" counts as one character despite its two bytes.
  const Case cases[] = {
      {"abcdefgh", 2, "ab****gh"}, {"abcd", 2, "****"}, {"abcde", 2, "ab*de"}, {"", 2, ""},
      {"token", 0, "*****"},       {"xy", -3, "**"},    {"äbcdéf", 1, "ä****f"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringExtensions::ToSecretString(c.value, c.visible), c.masked) << c.value;
}

}  // namespace
}  // namespace mavo::sdk::framework
