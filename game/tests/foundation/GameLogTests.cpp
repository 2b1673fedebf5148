/*
 * Checks the text, level and number of lines that GameLog and GameLogExtension write, by reading
 * them back from an engine LogCapture. The tests call the logger and then compare the captured
 * lines, whose expected stamps rest on the fixture's clock standing at 2024-03-05 17:08:09. What
 * passes depends on the debug flag at the time of InitLog, so the test of that rule calls InitLog
 * again after it changes the flag.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/collections/views/EventPopupWindow.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GameLogExtension.h"
#include "game/progression/views/SettingView.h"
#include "game/tests/FoundationFixture.h"

namespace game {

namespace {

using engine::LogLevel;

class GameLogTest : public testing::FoundationTest {
 protected:
  engine::LogCapture log;

  std::vector<engine::LogCapture::Line> Lines() const { return log.Lines(); }
};

TEST_F(GameLogTest, LinesCarryThePrefixTheLocalTimeAndTheTag) {
  // Typed as const char*, so the calls below are resolved as C-string calls rather than on a bare
  // nullptr.
  const char* missing = nullptr;
  struct Case {
    std::function<void()> call;
    LogLevel level;
    std::string line;
  };
  // Without a tag the message follows the stamp with no separator, so 42 ends the line as "-0942".
  // With a tag, " [T]::" stands between them. A null message counts as empty text, and a null tag
  // leaves empty brackets.
  const std::vector<Case> cases = {
      {[] { GameLog::Log("done"); }, LogLevel::Info, "> 2024-03-05-17-08-09done"},
      {[] { GameLog::Log("T", "x"); }, LogLevel::Info, "> 2024-03-05-17-08-09 [T]::x"},
      {[] { GameLog::LogWarning("careful"); }, LogLevel::Warning, "> 2024-03-05-17-08-09careful"},
      {[] { GameLog::LogWarning("W", "y"); }, LogLevel::Warning, "> 2024-03-05-17-08-09 [W]::y"},
      {[] { GameLog::LogError(std::string("bad")); }, LogLevel::Error, "> 2024-03-05-17-08-09bad"},
      {[] { GameLog::LogError("E", "z"); }, LogLevel::Error, "> 2024-03-05-17-08-09 [E]::z"},
      {[missing] { GameLog::Log(missing); }, LogLevel::Info, "> 2024-03-05-17-08-09"},
      {[missing] { GameLog::Log(missing, "x"); }, LogLevel::Info, "> 2024-03-05-17-08-09 []::x"},
      {[] { GameLog::Log(42); }, LogLevel::Info, "> 2024-03-05-17-08-0942"},
      {[] { GameLog::LogError(std::runtime_error("boom")); }, LogLevel::Error,
       "> 2024-03-05-17-08-09std::runtime_error: boom"},
  };
  for (const auto& c : cases) {
    // The capture adds up over the cases; without this the second one would find two lines.
    log.Clear();
    c.call();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].text, c.line);
    EXPECT_EQ(lines[0].level, c.level) << c.line;
  }
  // The composed text has no leading "> ", which appears in the written line.
  EXPECT_EQ(GameLog::GetLogText("T", "x"), "2024-03-05-17-08-09 [T]::x");
}

TEST_F(GameLogTest, TheTimeStampIsLocalTime) {
  // 01:00:05 on 1 January less 90 minutes is 23:30:05 on 31 December, so the offset has to carry
  // through day, month and year.
  engine.GetClock().SetLocalOffset(std::chrono::minutes(-90));
  SetNow(2024, 1, 1, 1, 0, 5);
  EXPECT_EQ(GameLog::GetLogTime(), "2023-12-31-23-30-05");
}

TEST_F(GameLogTest, InitLogLetsOnlyErrorsThroughOutsideDebugBuilds) {
  GameLog::InitLog();
  GameLog::Log("info");
  GameLog::LogWarning("T", "warning");
  GameLog::LogError("T", "error");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "> 2024-03-05-17-08-09 [T]::error");

  mavo::sdk::framework::LegacySDKProxy::SetIsDebug(true);
  // The flag has to be set before this call, which then lets info and warning lines through.
  GameLog::InitLog();
  log.Clear();
  GameLog::Log("info");
  GameLog::LogWarning("warning");
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(GameLogTest, AssertsWriteNothing) {
  GameLog::LogAssert(false, "never");
  GameLog::LogAssert(false, "T", "never");
  EXPECT_TRUE(Lines().empty());
}

TEST_F(GameLogTest, ExtensionTagsLinesWithTheObjectsFullClassName) {
  SettingView view;
  GameLogExtension::LogError(view, "Open {0} Error {1}", "Settings", 3);
  NewEvent::EventPopupWindow popup;
  GameLogExtension::Log(popup, "shown");
  GameLogExtension::LogWarning(view, "{0} and {5}", 1);  // a format that does not fit stays as it is
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "> 2024-03-05-17-08-09 [SettingView]::Open Settings Error 3");
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  // The tag joins namespace and class with a dot, not with "::".
  EXPECT_EQ(lines[1].text, "> 2024-03-05-17-08-09 [NewEvent.EventPopupWindow]::shown");
  EXPECT_EQ(lines[2].text, "> 2024-03-05-17-08-09 [SettingView]::{0} and {5}");
}

}  // namespace
}  // namespace game
