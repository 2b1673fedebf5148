// [MathUtils] the Fibonacci back-off numbers, from the table and past it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/utils/MathUtils.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(MathUtils, FibonacciCountsFromOneOneAndContinuesPastTheTable) {
  const auto& table = MathUtils::FibonacciArray();
  EXPECT_EQ(table.front(), 1);
  EXPECT_EQ(table.back(), 12586269025);  // F(50)
  struct Case {
    int n, offset;
    std::int64_t value;
  };
  const Case cases[] = {
      {0, 0, 1}, {1, 0, 1}, {4, 0, 5}, {2, 4, 13}, {49, 0, 12586269025}, {50, 0, 20365011074}, {51, 1, 53316291173},
      {91, 0, 7540113804746346429},  // F(92), the last that fits
  };
  for (const auto& c : cases) EXPECT_EQ(MathUtils::Fibonacci(c.n, c.offset), c.value) << c.n << "+" << c.offset;
  EXPECT_THROW(MathUtils::Fibonacci(-3, 2), std::out_of_range);
}

}  // namespace
}  // namespace mavo::sdk::framework
