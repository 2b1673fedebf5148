// [Countdown] the event countdown in its day and clock modes, on the frame clock.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/CountdownTimer.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class CountdownTimerTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    text = engine::GameObject::Create("Time")->AddComponent<engine::Text>();
    timer = CountdownTimer::Instance();
    ASSERT_NE(timer, nullptr);
  }
  // Frames of one second; the wall clock moves with them.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      // The wall clock moves first, so a tick that runs inside Step already sees the time that
      // belongs to its frame.
      engine.GetClock().Advance(std::chrono::seconds(1));
      engine.Step(1.0f);
    }
  }
  DateTime In(double seconds) const {
    // Going through ticks keeps fractions of a second, which the 90.7 s and 59.6 s cases below
    // depend on.
    return DateTime(DateTime::Now().Ticks() + static_cast<std::int64_t>(seconds * DateTime::kTicksPerSecond),
                    DateTimeKind::Local);
  }
  engine::Text* text = nullptr;
  CountdownTimer* timer = nullptr;
};

// Any full minute left over lifts the hour: 5 h 20 min shows as 6h. Leftover seconds alone don't,
// so 5 h 0 min 59 s stays 5h.
TEST_F(CountdownTimerTest, DayFormatRoundsUpByMinutesOnly) {
  struct Case {
    double seconds;
    const char* shown;
  } cases[] = {
      {3 * 86400 + 5 * 3600 + 20 * 60, "3d 6h "},
      {3 * 86400 + 5 * 3600, "3d 5h "},
      {3 * 86400 + 5 * 3600 + 59, "3d 5h "},
      {86400 + 10, "1d 0h "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountdownTimer::GetEventFormattedTimeDay(static_cast<std::int64_t>(c.seconds * DateTime::kTicksPerSecond)),
              c.shown)
        << c.seconds;
  }
  timer->StartEventCountdown(In(3 * 86400 + 5 * 3600 + 20 * 60), text);
  EXPECT_EQ(text->text, "3d 6h ");
  EXPECT_TRUE(timer->EventIsCountingDown);
  EXPECT_TRUE(timer->IsDayTimerScheduled());
  EXPECT_FALSE(timer->IsClockTimerScheduled());
}

TEST_F(CountdownTimerTest, ClockCountsItsOwnSecondsDownToZeroAndStops) {
  // The tick at the start takes one second off: 90.7 becomes 89.7, shown without its fraction as
  // 00:01:29.
  timer->StartEventCountdown(In(90.7), text);
  // The first tick runs at once.
  EXPECT_EQ(text->text, "00:01:29");
  Seconds(1);
  EXPECT_EQ(text->text, "00:01:28");
  Seconds(88);  // 0.7 s left
  EXPECT_EQ(text->text, "00:00:00");
  // The text already reads zero, but 0.7 s is still above zero, so the count is running. The next
  // tick passes the end, stops the timer and leaves the remaining time at 0, not below.
  EXPECT_TRUE(timer->EventIsCountingDown);
  Seconds(1);
  EXPECT_EQ(text->text, "00:00:00");
  EXPECT_FALSE(timer->EventIsCountingDown);
  EXPECT_FALSE(timer->IsClockTimerScheduled());
  Seconds(5);
  EXPECT_EQ(text->text, "00:00:00");
  EXPECT_EQ(timer->currentTime_Event, 0);
}

TEST_F(CountdownTimerTest, LastDayStartsTheClockFromTheRealTimeLeft) {
  // SetEventText only shows the time left, 23:59:59.6 cut to whole seconds. Starting the countdown
  // ticks at once, hence one second less.
  timer->SetEventText(In(23 * 3600 + 59 * 60 + 59.6), text);
  EXPECT_EQ(text->text, "23:59:59");
  timer->StartEventCountdown(In(23 * 3600 + 59 * 60 + 59.6), text);
  EXPECT_EQ(text->text, "23:59:58");
}

TEST_F(CountdownTimerTest, PastEndShowsZeroAndStartsNothing) {
  // An end time in the past is clamped to zero rather than shown as negative.
  timer->StartEventCountdown(In(-30), text);
  EXPECT_EQ(text->text, "00:00:00");
  EXPECT_FALSE(timer->EventIsCountingDown);
  EXPECT_FALSE(timer->IsDayTimerScheduled());
  EXPECT_FALSE(timer->IsClockTimerScheduled());
}

TEST_F(CountdownTimerTest, DayModeHandsOverToTheClockWhenLessThanADayIsLeft) {
  timer->StartEventCountdown(In(86400 + 10), text);
  EXPECT_EQ(text->text, "1d 0h ");
  // Less than a day has been left since second 11, but the day timer looks only once a minute, so
  // the text and the mode stay as they are until second 60.
  Seconds(59);
  EXPECT_EQ(text->text, "1d 0h ");
  EXPECT_TRUE(timer->IsDayTimerScheduled());
  Seconds(1);  // 60 s: 23:59:10 left; the clock's first tick at once
  EXPECT_FALSE(timer->IsDayTimerScheduled());
  EXPECT_TRUE(timer->IsClockTimerScheduled());
  EXPECT_EQ(text->text, "23:59:09");
  EXPECT_TRUE(timer->EventIsCountingDown);
}

TEST_F(CountdownTimerTest, ASecondStartOnlyRetargetsTheText) {
  timer->StartEventCountdown(In(100), text);
  auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Text>();
  // The end time of 5000 s is ignored while a count is running. The new label takes over at 99 s,
  // and the old one keeps the last text it was given.
  timer->StartEventCountdown(In(5000), other);
  EXPECT_EQ(other->text, "00:01:39");  // the running count, not the new end time
  Seconds(1);
  EXPECT_EQ(other->text, "00:01:38");
  EXPECT_EQ(text->text, "00:01:39");
}

}  // namespace
}  // namespace game
