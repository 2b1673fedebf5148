// [StringExtention] decimal integers from texts, with a default.
#include <gtest/gtest.h>

#include "framework/core/runtime/StringExtention.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(StringExtention, ToIntParsesWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    int value;
  };
  // The default 5 is the result of no valid entry, so it marks a refused text. Blanks around the
  // number and one sign are accepted. 2147483648 is one above the int range and gives the default
  // instead of wrapping. The lowest int is written as a subtraction because its digits alone do
  // not fit an int.
  const Case cases[] = {
      {"12", 12},   {" -7 ", -7},         {"+3", 3},         {"1.5", 5},           {"", 5},
      {"1,000", 5}, {"12a", 5},           {"--1", 5},        {"2147483647", 2147483647},
      {"2147483648", 5},                  {"-2147483648", -2147483647 - 1},      {"\t42\n", 42},
  };
  for (const auto& c : cases) EXPECT_EQ(StringExtention::ToInt(c.text, 5), c.value) << '"' << c.text << '"';
  EXPECT_TRUE(StringExtention::IsNullOrEmpty(""));
  EXPECT_FALSE(StringExtention::IsNullOrEmpty(" "));
}

}  // namespace
}  // namespace mavo::sdk::framework
