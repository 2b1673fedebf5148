#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests read log lines through LogCapture; stderr stays quiet unless asked for.
  if (!std::getenv("SPOTDIFF_TEST_LOG")) engine::Log::SetStderrEnabled(false);
  return RUN_ALL_TESTS();
}
