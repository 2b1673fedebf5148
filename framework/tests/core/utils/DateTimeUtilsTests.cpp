// [DateTimeUtils] day numbers, texts and conversions on the engine clock.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "framework/core/utils/DateTimeFormats.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Checks date numbers, date texts and unit conversions. The fixture pins the clock to a moment
// when the local date and the UTC date fall in different years, so a function that reads the wrong
// one gives a visibly different answer. The builders and parsers work on values passed in and need
// no current time.
class DateTimeUtilsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // 2024-12-31 23:30:05.250 UTC; the device is two hours ahead, already in 2025.
    engine.GetClock().SetFixedUnixMs(1735687805250);
    engine.GetClock().SetLocalOffset(std::chrono::hours(2));
  }
};

TEST_F(DateTimeUtilsTest, NumbersAndTextsOfNowUseLocalTimeUnlessUtcIsSaid) {
  EXPECT_EQ(DateTimeUtils::yyyyMMddNum(), 20250101);
  EXPECT_EQ(DateTimeUtils::yyyyMMddUtcNum(), 20241231);
  EXPECT_EQ(DateTimeUtils::YearMonthNum(), 202501);
  EXPECT_EQ(DateTimeUtils::yyyyMMdd(), "20250101");
  EXPECT_EQ(DateTimeUtils::yyMMdd(), "250101");
  EXPECT_EQ(DateTimeUtils::yyyyMM(), "202501");
  EXPECT_EQ(DateTimeUtils::MMM(), "Jan");
  EXPECT_EQ(DateTimeUtils::StandardDatetime(), "2025-01-01 01:30:05");
  EXPECT_EQ(DateTimeUtils::CompactDatetime(), "20250101T013005");
  EXPECT_EQ(DateTimeUtils::StandardTime(), "01:30:05");
  EXPECT_EQ(DateTimeUtils::CurrentTimeInMillis(), 1735687805250);
  // The 250 ms are cut off.
  EXPECT_EQ(DateTimeUtils::CurrentTimeInSecond(), 1735687805);
  // Local ticks since 0001-01-01: the Unix epoch's ticks plus the local reading.
  EXPECT_EQ(DateTimeUtils::Ticks(), 621355968000000000 + (1735687805250 + 7200000) * 10000);
}

TEST_F(DateTimeUtilsTest, FormatsBuildersAndParsers) {
  // The number is read as year, month and day digits: 20240229 gives 2024, 2 and 29.
  const auto leap = DateTimeUtils::CreateDateTimeFromDateNum(20240229);
  EXPECT_EQ(leap.year, 2024);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  EXPECT_EQ(leap.dayOfWeek, 4);  // a Thursday
  // 2023 is no leap year, so February 29 is refused and not moved on to March 1.
  EXPECT_THROW(DateTimeUtils::CreateDateTimeFromDateNum(20230229), std::out_of_range);
  EXPECT_EQ(DateTimeUtils::CreateDateTimeFromDateNum(99991231).dayOfWeek, 5);  // far past the clock's own range
  // 10101 is January 1 of year 1; the leading zeros of the year are simply absent from the number.
  EXPECT_EQ(DateTimeUtils::CreateDateTimeFromDateNum(10101).dayOfYear, 1);
  // A year and month without a day become the first of that month.
  const auto month = DateTimeUtils::CreateDateTimeFromYearMonth(202407);
  EXPECT_EQ(DateTimeUtils::GenerateYearMonthDayNum(month), 20240701);
  EXPECT_EQ(DateTimeUtils::GenerateYearMonthNum(month), 202407);

  engine::CivilTime evening{2024, 3, 5, 17, 8, 9};
  EXPECT_EQ(DateTimeUtils::yyyyMMddBuild(evening), "20240305");
  EXPECT_EQ(DateTimeUtils::yyyyMMBuild(evening), "202403");
  EXPECT_EQ(DateTimeUtils::FormatMMdd(evening), "0305");
  EXPECT_EQ(DateTimeUtils::Format(evening, DateTimeFormats::HumanDateFormat), "3/5/2024 5:08 PM");
  EXPECT_EQ(DateTimeUtils::Format(evening, DateTimeFormats::MMddNormalDateFormat), "03.05");
  // Hour 0 is written as 12 on the twelve-hour clock.
  EXPECT_EQ(DateTimeUtils::Format(engine::CivilTime{2024, 1, 1, 0, 5}, "h:mm tt"), "12:05 AM");

  EXPECT_EQ(DateTimeUtils::YyyyMMddStr2Num("20240305"), 20240305);
  EXPECT_EQ(DateTimeUtils::yyyyMMddStr2YyyyMMStr("20240305"), "202403");
  EXPECT_EQ(DateTimeUtils::yyyyMMddStr2YyyyMMNum("20240305"), 202403);
  // The two failures differ: a text that is not a plain number is an invalid argument, while one
  // too short to hold year and month is out of range.
  EXPECT_THROW(DateTimeUtils::YyyyMMddStr2Num("2024-03"), std::invalid_argument);
  EXPECT_THROW(DateTimeUtils::yyyyMMddStr2YyyyMMStr("2024"), std::out_of_range);
}

TEST_F(DateTimeUtilsTest, UnitConversions) {
  // Whole seconds only: 2999 ms is cut to 2, not rounded to 3.
  EXPECT_EQ(DateTimeUtils::Millis2Second(2999), 2);
  EXPECT_EQ(DateTimeUtils::Minutes2Millis(3), 180000);
  EXPECT_EQ(DateTimeUtils::Minutes2Seconds(3), 180);
  // The result is above 2147483647, the signed 32-bit maximum, so the multiplication has to be
  // done in 64 bits.
  EXPECT_EQ(DateTimeUtils::Hour2Millis(1000), 3600000000);  // past 32 bits
  EXPECT_EQ(DateTimeUtils::Hour2Seconds(2), 7200);
  EXPECT_EQ(DateTimeUtils::WeekInMillis, 7 * DateTimeUtils::DayInMillis);
}

}  // namespace
}  // namespace mavo::sdk::framework
