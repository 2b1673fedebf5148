#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests read log lines through LogCapture; stderr stays quiet unless asked for.
  if (!std::getenv("SPOTDIFF_TEST_LOG")) engine::Log::SetStderrEnabled(false);
  // No test may touch the real user folders: the default persistent and cache folders live in a scratch folder.
  engine::TempDir scratch("spotdiff-tests");
  engine::Paths::SetPersistentDataPath(scratch / "data");
  engine::Paths::SetTemporaryCachePath(scratch / "cache");
  // Links are recorded, never handed to the desktop.
  engine::Application::SetLaunchEnabled(false);
  return RUN_ALL_TESTS();
}
