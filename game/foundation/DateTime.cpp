/*
 * Converts between tick counts and calendar dates, and between UTC and local time. Calendar parts
 * go through a day number counted from 0001-01-01, with the time of day as the remainder. Results
 * are built through the constructor that clamps ticks, so a sum slightly past either end of the
 * range stops at that end. The current time and the zone offset come from the running engine's
 * clock, or from a shared system clock when there is no engine.
 */
#include "game/foundation/DateTime.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

namespace {

// Days since 0001-01-01 for a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of the year and January and
  // February belong to the year before. 2024-03-05 gives era 5, yoe 24, doy 4 and doe 8770, which
  // is 19787 days after 1970-01-01.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t unixDays = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return unixDays + 719162;
}

struct Civil {
  int year;
  unsigned month, day;
};

// Undoes DaysFromCivil. Here mp counts months from March, so mp 10 is January, and January and
// February move back into the following calendar year.
Civil CivilFromDays(std::int64_t days) {
  std::int64_t z = days - 719162 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Civil{static_cast<int>(y + (m <= 2)), m, d};
}

engine::Clock& LiveClock() {
  if (engine::Engine* live = engine::Engine::TryCurrent()) return live->GetClock();
  static engine::Clock systemClock;
  return systemClock;
}

// The clock's offset is counted in minutes: 120 becomes 72,000,000,000 ticks. No date is passed to
// it, so a conversion uses the offset reported at the moment of the call, whatever date is being
// converted.
std::int64_t LocalOffsetTicks() {
  return static_cast<std::int64_t>(LiveClock().LocalOffset().count()) * 60 * DateTime::kTicksPerSecond;
}

}  // namespace

bool DateTime::IsValidCivil(int year, int month, int day, int hour, int minute, int second) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be checked before it indexes kDays below.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int monthDays = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day >= 1 && day <= monthDays && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
         second < 60;
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  // Out-of-range parts are clamped into the valid range first: with them, the sums below overflow.
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  // The limit is 31 whatever the month, so 31 February 2023 comes out as 3 March.
  day = std::clamp(day, 1, 31);
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  std::int64_t seconds = std::clamp<std::int64_t>(hour, 0, 23) * 3600 + std::clamp<std::int64_t>(minute, 0, 59) * 60 +
                         std::clamp<std::int64_t>(second, 0, 59);
  return DateTime(days * kTicksPerDay + seconds * kTicksPerSecond, kind);
}

DateTime DateTime::FromUnixMs(std::int64_t unixMs, DateTimeKind kind) {
  return DateTime(kUnixEpochTicks + unixMs * 10'000, kind);
}

DateTime DateTime::UtcNow() { return FromUnixMs(LiveClock().UtcNowMs(), DateTimeKind::Utc); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

engine::CivilTime DateTime::ToCivil() const {
  // The constructor keeps ticks at zero or above, so division and remainder give the day and the
  // time within it without rounding the wrong way.
  std::int64_t days = _ticks / kTicksPerDay;
  std::int64_t inDay = _ticks % kTicksPerDay;
  Civil date = CivilFromDays(days);
  engine::CivilTime civil;
  civil.year = date.year;
  civil.month = static_cast<int>(date.month);
  civil.day = static_cast<int>(date.day);
  civil.hour = static_cast<int>(inDay / (3600 * kTicksPerSecond));
  civil.minute = static_cast<int>(inDay / (60 * kTicksPerSecond) % 60);
  civil.second = static_cast<int>(inDay / kTicksPerSecond % 60);
  civil.millisecond = static_cast<int>(inDay / 10'000 % 1000);
  // For 2024-03-05 days is 738949, and 738950 % 7 gives 2, a Tuesday.
  civil.dayOfWeek = static_cast<int>((days + 1) % 7);  // 0001-01-01 was a Monday
  civil.dayOfYear = static_cast<int>(days - DaysFromCivil(date.year, 1, 1) + 1);
  return civil;
}

// Each of these accessors repeats the whole breakdown; code that needs several parts can call
// ToCivil once.
int DateTime::Year() const { return ToCivil().year; }
int DateTime::Month() const { return ToCivil().month; }
int DateTime::Day() const { return ToCivil().day; }
int DateTime::Hour() const { return ToCivil().hour; }
int DateTime::Minute() const { return ToCivil().minute; }
int DateTime::Second() const { return ToCivil().second; }
int DateTime::DayOfYear() const { return ToCivil().dayOfYear; }
int DateTime::DayOfWeek() const { return ToCivil().dayOfWeek; }

DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % kTicksPerDay, _kind); }

DateTime DateTime::AddSeconds(std::int64_t seconds) const { return DateTime(_ticks + seconds * kTicksPerSecond, _kind); }

// A day is a fixed 86,400 seconds here, with no regard to clock changes in the local zone. The
// kind is kept.
DateTime DateTime::AddDays(std::int64_t days) const { return DateTime(_ticks + days * kTicksPerDay, _kind); }

DateTime DateTime::ToUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  // Close to the ends of the range the clamp can cut the shift short, and converting back then
  // does not restore the original ticks.
  return DateTime(_ticks - LocalOffsetTicks(), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  return DateTime(_ticks + LocalOffsetTicks(), DateTimeKind::Local);
}

std::string DateTime::ToString() const {
  engine::CivilTime c = ToCivil();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

}  // namespace game
