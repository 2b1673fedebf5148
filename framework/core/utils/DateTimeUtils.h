#pragma once
// Date and time numbers and texts of the framework. Date-times are calendar readings
// (engine::CivilTime) on the engine's clock: "now" is the device's local time unless UTC is said.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace mavo::sdk::framework {

class DateTimeUtils {
 public:
  static constexpr std::int64_t SecondInMillis = 1000;
  static constexpr std::int64_t MinuteInMillis = 60000;
  static constexpr std::int64_t FifteenSecondsInMillis = 15000;
  static constexpr std::int64_t FiveMinutesInMillis = 300000;
  static constexpr std::int64_t QuarterOfHourInMillis = 900000;
  static constexpr std::int64_t HalfHourInMillis = 1800000;
  static constexpr std::int64_t HourInMillis = 3600000;
  static constexpr std::int64_t SixHourInMillis = 21600000;
  static constexpr std::int64_t DayInMillis = 86400000;
  static constexpr std::int64_t WeekInMillis = 604800000;
  static constexpr std::int32_t MinuteInSecond = 60;
  static constexpr std::int32_t QuarterOfHourInSecond = 900;
  static constexpr std::int32_t HalfHourInSecond = 1800;
  static constexpr std::int32_t HourInSecond = 3600;

  // The clock: the live engine's, else the system's.
  static engine::Clock& Clock();

  static engine::CivilTime Now();
  static engine::CivilTime UtcNow();
  // Local now in 100-nanosecond ticks since 0001-01-01.
  static std::int64_t Ticks();

  // Texts of local now.
  static std::string yyyyMMdd();
  static std::string yyMMdd();
  static std::string yyyyMM();
  static std::string MMM();
  static std::string StandardDatetime();
  static std::string CompactDatetime();
  static std::string StandardTime();

  // year x 10000 + month x 100 + day.
  static std::int32_t yyyyMMddNum();
  static std::int32_t yyyyMMddUtcNum();
  // year x 100 + month.
  static std::int32_t YearMonthNum();
  static std::int32_t GenerateYearMonthNum(const engine::CivilTime& date);
  static std::int32_t GenerateYearMonthDayNum(const engine::CivilTime& date);

  static std::string yyyyMMddBuild(const engine::CivilTime& date);
  static std::string yyyyMMBuild(const engine::CivilTime& date);
  static std::string FormatMMdd(const engine::CivilTime& date);

  // Parsers; a text that is not a number (or too short) is a caller error (std::invalid_argument,
  // std::out_of_range).
  static std::int32_t YyyyMMddStr2Num(std::string_view text);
  static std::string yyyyMMddStr2YyyyMMStr(std::string_view text);
  static std::int32_t yyyyMMddStr2YyyyMMNum(std::string_view text);

  // The date of a yyyyMMdd or yyyyMM number; a number that names no date is std::out_of_range.
  static engine::CivilTime CreateDateTimeFromDateNum(std::int32_t yyyyMMdd);
  static engine::CivilTime CreateDateTimeFromYearMonth(std::int32_t yyyyMM);

  static std::int32_t Millis2Second(std::int32_t millis) { return millis / 1000; }
  static std::int64_t Minutes2Millis(std::int32_t minutes) { return minutes * MinuteInMillis; }
  // Products that leave 32 bits wrap, as 32-bit arithmetic does.
  static std::int32_t Minutes2Seconds(std::int32_t minutes) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(minutes) * MinuteInSecond);
  }
  static std::int64_t Hour2Millis(std::int32_t hours) { return hours * HourInMillis; }
  static std::int32_t Hour2Seconds(std::int32_t hours) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(hours) * HourInSecond);
  }

  // UTC now as Unix seconds / milliseconds.
  static std::int64_t CurrentTimeInSecond();
  static std::int64_t CurrentTimeInMillis();

  // The date-time in a pattern of DateTimeFormats (yyyy, yy, MMM, MM, M, dd, d, HH, H, hh, h, mm, ss, tt;
  // other characters are copied), in the invariant culture.
  static std::string Format(const engine::CivilTime& time, std::string_view pattern);
  // A calendar reading as Unix milliseconds, read in the given zone offset.
  static std::int64_t ToUnixMs(const engine::CivilTime& time, std::chrono::minutes offset = std::chrono::minutes(0));
  // The reading of Unix milliseconds in the given zone offset (weekday and day of the year filled).
  static engine::CivilTime FromUnixMs(std::int64_t unixMs, std::chrono::minutes offset = std::chrono::minutes(0));
};

}  // namespace mavo::sdk::framework
