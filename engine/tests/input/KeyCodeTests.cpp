/*
 * Checks that key codes survive conversion to a name and back, and that alternative spellings
 * resolve.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/tests/input/InputFixture.h"

using namespace engine;
using namespace engine::input_test;

TEST(InputKeyCodeTest, NamesRoundTripAndAliasesResolve) {
  // Starts at 1, which leaves the code with value 0 out.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  EXPECT_EQ(KeyCodeFromName("back"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
  EXPECT_FALSE(KeyCodeFromName("Hyper").has_value());
}
