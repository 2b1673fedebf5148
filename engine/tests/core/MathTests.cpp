#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Math.h"

namespace engine {
namespace {

// The runtime's equality is relative and much tighter than Approximately; game code relies on both edges.
TEST(Math, FloatApproximatelyIsRelativeOneInAMillion) {
  struct Case {
    float a, b;
    bool same;
  };
  const float tiny = std::numeric_limits<float>::denorm_min();
  for (const Case& c : {Case{1.0f, 1.0f, true}, Case{1000.0f, 1000.0005f, true}, Case{1.0f, 1.00001f, false},
                        Case{0.001f, 0.0011f, false}, Case{0.0f, tiny * 4, true}, Case{0.0f, tiny * 16, false},
                        Case{-2.0f, 2.0f, false}}) {
    EXPECT_EQ(FloatApproximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(FloatApproximately(c.b, c.a), c.same) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace engine
