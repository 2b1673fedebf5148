#include <gtest/gtest.h>

#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

// A service of the kind that keeps static state and registers its reset beside itself.
struct Counter {
  static inline int value = 0;
};
[[maybe_unused]] const bool kCounterReset = ResetRegistry::Register([] { Counter::value = 0; });

TEST(ResetRegistry, ResetsWhatRegisteredAtStartAndWhatRegistersWhileResetting) {
  Counter::value = 4;
  static int late = 0;
  // A reset that registers another (a singleton first made inside a reset) runs it from the next call.
  static const bool once = ResetRegistry::Register([] {
    static bool added = false;
    if (!added) added = ResetRegistry::Register([] { late = 0; });
  });
  (void)once;
  late = 3;
  ResetRegistry::ResetAll();
  EXPECT_EQ(Counter::value, 0);
  EXPECT_EQ(late, 3);
  ResetRegistry::ResetAll();
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace engine
