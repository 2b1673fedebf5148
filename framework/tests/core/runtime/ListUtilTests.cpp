// [ListUtil] the runtime's list helpers, absent lists included.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/runtime/ListUtil.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using Ints = std::vector<int>;

FRAMEWORK_TEST(ListUtil, ElementsAndEndsDefaultOutsideTheList) {
  const Ints two{7, 9};
  EXPECT_EQ(ListUtil::GetElement(two, 1), 9);
  // Index 2 is one past the end of a two-element list. It and -1 give the element type's default,
  // 0 for ints and "" for strings, so a 0 alone does not tell a miss from a stored 0.
  EXPECT_EQ(ListUtil::GetElement(two, 2), 0);
  EXPECT_EQ(ListUtil::GetElement(two, -1), 0);
  // A null pointer carries no element type, so the list type has to be named.
  EXPECT_EQ(ListUtil::GetElement<Ints>(nullptr, 0), 0);
  EXPECT_EQ(ListUtil::FirstOneOrDef(two), 7);
  EXPECT_EQ(ListUtil::LastOneOrDef(two), 9);
  EXPECT_EQ(ListUtil::FirstOneOrDef<Ints>(nullptr), 0);
  EXPECT_EQ(ListUtil::LastOneOrDef(Ints{}), 0);
  EXPECT_EQ(ListUtil::FirstOneOrDef(std::vector<std::string>{}), "");
  EXPECT_TRUE(ListUtil::IsNullOrEmpty<Ints>(nullptr));
  EXPECT_TRUE(ListUtil::IsNullOrEmpty(Ints{}));
  EXPECT_FALSE(ListUtil::IsNullOrEmpty(two));
}

FRAMEWORK_TEST(ListUtil, FoldStartsFromTheFirstElement) {
  int calls = 0;
  auto sum = [&](int acc, int v) {
    ++calls;
    return acc + v;
  };
  // An empty list gives the default, and a single element comes back as it is. Neither calls the
  // function, which is why calls is still 0 below.
  EXPECT_EQ(ListUtil::FoldList(Ints{}, sum), 0);
  EXPECT_EQ(ListUtil::FoldList(Ints{5}, sum), 5);
  EXPECT_EQ(calls, 0);
  // The first element is the start value: 5 + 1 = 6, then 6 + 2 = 8, two calls for three elements.
  EXPECT_EQ(ListUtil::FoldList(Ints{5, 1, 2}, sum), 8);
  EXPECT_EQ(calls, 2);
}

FRAMEWORK_TEST(ListUtil, BuildingFilteringAndSubtractingMakeNewLists) {
  // The upper bound is left out, so equal bounds give an empty list, while a start above the end
  // is an error.
  EXPECT_TRUE(ListUtil::CreateIntList(3, 3).empty());
  EXPECT_EQ(ListUtil::CreateIntList(3, 6), (Ints{3, 4, 5}));
  EXPECT_THROW(ListUtil::CreateIntList(6, 3), std::invalid_argument);

  const Ints first{1, 2, 2, 3};
  // One 2 in the second list removes both from the result, and the first list stays unchanged.
  EXPECT_EQ(ListUtil::SubtractList(first, Ints{2}), (Ints{1, 3}));
  EXPECT_EQ(first, (Ints{1, 2, 2, 3}));
  EXPECT_EQ(ListUtil::FilterList(first, [](int v) { return v != 2; }), (Ints{1, 3}));
  EXPECT_EQ(ListUtil::FindFirstOrDefault(first, [](int v) { return v > 1; }), 2);
  EXPECT_EQ(ListUtil::FindFirstOrDefault(first, [](int v) { return v > 5; }), 0);
  EXPECT_TRUE(ListUtil::IsAnyElementSatisfied(first, [](int v) { return v == 3; }));
  // The predicate accepts anything, but an empty list has no element to offer it.
  EXPECT_FALSE(ListUtil::IsAnyElementSatisfied(Ints{}, [](int) { return true; }));
}

}  // namespace
}  // namespace mavo::sdk::framework
