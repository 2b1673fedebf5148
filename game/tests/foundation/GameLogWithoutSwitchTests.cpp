// This file is built as a build without the log switch would be.
#undef ENABLE_LOG

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GameLogExtension.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class GameLogWithoutSwitchTest : public testing::FoundationTest {};

TEST_F(GameLogWithoutSwitchTest, InfoAndWarningCallsAreGoneWithTheirArgumentsAndErrorsRemain) {
  engine::LogCapture log;
  struct Owner {} owner;
  int evaluated = 0;
  // Counts its runs, which shows whether a macro evaluated its message argument or dropped it.
  auto costly = [&evaluated] {
    ++evaluated;
    return std::string("built");
  };
  SPOTDIFF_LOG("info");
  SPOTDIFF_LOG("T", costly());
  SPOTDIFF_LOG_WARNING(costly());
  SPOTDIFF_LOG_ASSERT(false, costly());
  // The owner form takes a format and its arguments; those must vanish as well, so costly() stands
  // in the argument position here.
  SPOTDIFF_LOG_OF(owner, "info {0}", costly());
  SPOTDIFF_LOG_WARNING_OF(owner, costly());
  // Called directly and not through a macro, so it still writes and accounts for the single
  // captured line.
  GameLog::LogError("T", "error");
  EXPECT_EQ(evaluated, 0) << "a removed call still built its message";
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "> 2024-03-05-17-08-09 [T]::error");
}

}  // namespace
}  // namespace game
