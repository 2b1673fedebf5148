// This file is built as a build without the log switch would be.
#undef ENABLE_LOG

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GameLogExtension.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class GameLogWithoutSwitchTest : public testing::FoundationTest {};

TEST_F(GameLogWithoutSwitchTest, InfoAndWarningCallsAreGoneAndErrorsRemain) {
  engine::LogCapture log;
  struct Owner {} owner;
  GameLog::Log("info");
  GameLog::Log("T", "info");
  GameLog::LogWarning("warning");
  GameLogExtension::Log(owner, "info {0}", 1);
  GameLogExtension::LogWarning(owner, "warning");
  GameLog::LogError("T", "error");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "> 2024-03-05-17-08-09 [T]::error");
}

}  // namespace
}  // namespace game
