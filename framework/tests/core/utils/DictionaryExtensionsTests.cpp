// [DictionaryExtensions] merging, text forms, null filtering and invariant value texts.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Checks the helpers for maps: merging two of them, writing them as text, dropping null entries
// and turning single values into text. Typed maps and the mixed-value ObjectMap are both covered,
// because their text forms differ. The value texts do not depend on a locale, and the conversion
// of a whole map to strings gives the same form of number.
FRAMEWORK_TEST(DictionaryExtensions, MergeKeepsTheSecondMapsValueOnEqualKeys) {
  const std::map<std::string, int> first{{"a", 1}, {"b", 2}};
  const std::map<std::string, int> second{{"b", 20}, {"c", 30}};
  EXPECT_EQ(DictionaryExtensions::MergeDictionaries(first, second),
            (std::map<std::string, int>{{"a", 1}, {"b", 20}, {"c", 30}}));
  using Map = std::map<std::string, int>;
  // A null second map counts as empty. The map type is spelled out because it cannot be deduced
  // from nullptr.
  EXPECT_EQ(DictionaryExtensions::MergeDictionaries<Map>(first, nullptr), first);
}

FRAMEWORK_TEST(DictionaryExtensions, TheTwoFullStringFormsDifferInTheirSeparators) {
  EXPECT_EQ(DictionaryExtensions::ToFullString(std::map<std::string, int>{{"a", 1}}), "{a: 1}");
  EXPECT_EQ(DictionaryExtensions::ToFullString(std::map<std::string, int>{{"a", 1}, {"b", 2}}), "{a: 1, b: 2}");
  EXPECT_EQ(DictionaryExtensions::ToFullString(std::map<int, bool>{}), "{}");
  // An ObjectMap gets a separator after its last entry too, where the typed map above has them
  // only between entries.
  EXPECT_EQ(DictionaryExtensions::ToFullString(ObjectMap{{"a", 1}}), "{a: 1, }");
  EXPECT_EQ(DictionaryExtensions::ToFullString(ObjectMap{{"a", 1}, {"b", std::string("x")}}), "{a: 1, b: x, }");
  EXPECT_EQ(DictionaryExtensions::ToFullString(ObjectMap{}), "{}");
}

FRAMEWORK_TEST(DictionaryExtensions, FilterOutNullsDropsNullsAndAppliesTheConverter) {
  const ObjectMap parameters{{"level", 3}, {"gone", std::monostate{}}, {"name", std::string("pic")}};
  EXPECT_EQ(DictionaryExtensions::FilterOutNulls(parameters), (ObjectMap{{"level", 3}, {"name", std::string("pic")}}));
  // The converter may replace a value; an empty optional keeps the one already there. So level
  // turns from the number 3 into the text L3, and name passes through as it was.
  auto upper = [](const std::string& key, const ObjectValue&) -> std::optional<ObjectValue> {
    if (key == "level") return ObjectValue(std::string("L3"));
    return std::nullopt;  // unchanged
  };
  EXPECT_EQ(DictionaryExtensions::FilterOutNulls(parameters, upper),
            (ObjectMap{{"level", std::string("L3")}, {"name", std::string("pic")}}));
}

FRAMEWORK_TEST(DictionaryExtensions, SafeValuesAreInvariantTexts) {
  struct Case {
    ObjectValue value;
    const char* text;
  };
  // Whole doubles lose their fraction, and large or tiny ones switch to an exponent of at least
  // two digits. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes out right
  // only if it is formatted as an integer.
  const Case cases[] = {
      {1.5, "1.5"},         {0.1, "0.1"},          {100000.0, "100000"},  {-2.0, "-2"},
      {1e20, "1E+20"},      {1.25e-7, "1.25E-07"}, {0.0001, "0.0001"},    {2.5f, "2.5"},
      {1e7f, "1E+07"},      {std::int64_t{9007199254740993}, "9007199254740993"},
      {-7, "-7"},           {true, "True"},        {std::string("text"), "text"},
  };
  for (const auto& c : cases) EXPECT_EQ(DictionaryExtensions::GetSafeValue(c.value), c.text) << c.text;
  // A null has no text and throws, unlike in FilterOutNulls, which drops it.
  EXPECT_THROW(DictionaryExtensions::GetSafeValue(std::monostate{}), std::invalid_argument);
  EXPECT_EQ(DictionaryExtensions::ToStringDictionary(ObjectMap{{"v", 0.5}, {"n", 2}}),
            (std::map<std::string, std::string>{{"n", "2"}, {"v", "0.5"}}));
}

}  // namespace
}  // namespace mavo::sdk::framework
