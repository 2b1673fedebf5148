// [NumberExtensions] clamping.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/utils/NumberExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Clamps values of four number types that lie below, inside or above their bounds: 3 in 5 to 600
// gives 5, and 987 gives 600.
FRAMEWORK_TEST(NumberExtensions, ClampKeepsValuesInsideTheBounds) {
  EXPECT_EQ(NumberExtensions::Clamp<std::int32_t>(3, 5, 600), 5);
  EXPECT_EQ(NumberExtensions::Clamp<std::int64_t>(987, 5, 600), 600);
  EXPECT_EQ(NumberExtensions::Clamp(0.5, 0.0, 1.0), 0.5);
  EXPECT_EQ(NumberExtensions::Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
  // The lower bound 2 lies above the upper bound 1, so no value could fit and the call throws.
  EXPECT_THROW(NumberExtensions::Clamp(1, 2, 1), std::invalid_argument);
}

}  // namespace
}  // namespace mavo::sdk::framework
