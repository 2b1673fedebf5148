// [TimeUtil] time stamps: zone-free readings and the Unix time whatever the device's zone.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/testing/ScopedEnv.h"
#include "framework/core/utils/TimeUtil.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_PROCESS_TEST(TimeUtil, GetTimeStampReadsTheDateTimeAsItStands) {
  EXPECT_EQ(TimeUtil::GetTimeStamp(TimeUtil::UTC_START_TIME), 0);
  EXPECT_EQ(TimeUtil::GetTimeStamp({1970, 1, 2}), 86400000);
  EXPECT_EQ(TimeUtil::GetTimeStamp({2024, 3, 5, 17, 8, 9, 123}), 1709658489123);
  EXPECT_EQ(TimeUtil::GetTimeStamp({1969, 12, 31, 23, 59, 59}), -1000);
  EXPECT_EQ(TimeUtil::GetTimeStamp({1, 1, 1}), -TimeUtil::STAMP_1970_1_1);
  EXPECT_EQ(TimeUtil::DAY_TO_SECOND, 24 * TimeUtil::HOUR_TO_SECOND);
}

// Without the fixture's engine: each engine takes the zone its clock was made in.
FRAMEWORK_PROCESS_TEST(TimeUtil, TheCurrentStampIsTheUnixTimeUnderAnyZone) {
  for (const char* zone : {"UTC0", "JST-9", "EST5"}) {
    SCOPED_TRACE(zone);
    engine::ScopedEnv tz("TZ", zone);
    tzset();
    engine::Engine engine;  // its clock takes the device's zone now
    engine.GetClock().SetFixedUnixMs(1709658489123);
    EXPECT_EQ(TimeUtil::GetCurrentTimeStamp(), 1709658489123);
    const int expectedHour = std::string(zone) == "JST-9" ? 9 : std::string(zone) == "EST5" ? 19 : 0;
    EXPECT_EQ(TimeUtil::START_TIME().hour, expectedHour);
  }
  tzset();
}

}  // namespace
}  // namespace mavo::sdk::framework
