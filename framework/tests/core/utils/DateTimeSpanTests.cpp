// [DateTimeSpan] a local period: its length, what remains and its text.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "framework/core/utils/DateTimeSpan.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Builds a period from two local times and measures it against a fixed engine clock set five hours
// behind UTC. Moving the clock past the end shows how the remaining time and the expiry follow the
// current time, while the length depends on the two ends alone.
FRAMEWORK_TEST(DateTimeSpan, MeasuresAgainstLocalNow) {
  engine.GetClock().SetLocalOffset(std::chrono::hours(-5));
  engine.GetClock().SetFixedUnixMs(1709370000000);  // 2024-03-02 09:00 UTC, 04:00 local
  const DateTimeSpan span({2024, 3, 1}, {2024, 3, 2, 12});
  EXPECT_EQ(span.Duration(), std::chrono::hours(36));
  EXPECT_EQ(span.Remaining(), std::chrono::hours(8));
  EXPECT_FALSE(span.IsExpired());
  EXPECT_EQ(span.BeginTimeInMillis(), 1709269200000);  // 2024-03-01 05:00 UTC
  EXPECT_EQ(span.EndTimeInMillis() - span.BeginTimeInMillis(), 36 * 3600000);
  // The 36 hours print as one day and twelve hours.
  EXPECT_EQ(span.ToString(), "Begin: 03/01/2024 00:00:00, End: 03/02/2024 12:00:00, Duration: 1.12:00:00");
  engine.GetClock().Advance(std::chrono::hours(9));
  EXPECT_TRUE(span.IsExpired());
  // Local time is now 13:00, an hour past the end; the remainder turns negative and does not stop
  // at zero.
  EXPECT_EQ(span.Remaining(), -std::chrono::hours(1));

  // Equal ends make a valid empty period; only a reversed pair is refused.
  EXPECT_NO_THROW(DateTimeSpan({2024, 3, 1}, {2024, 3, 1}));
  try {
    DateTimeSpan({2024, 3, 2}, {2024, 3, 1});
    ADD_FAILURE() << "a reversed span was made";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Start time must be before end time");
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
