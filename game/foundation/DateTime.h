#pragma once
// A calendar date and time as the game's records keep it: 100-nanosecond ticks since
// 0001-01-01 00:00 with its kind (UTC, local or unspecified). Dates are proleptic
// Gregorian; the local zone is the engine clock's offset.
#include <compare>
#include <cstdint>
#include <string>

#include "engine/core/Clock.h"

namespace game {

enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Ticks outside 0001-01-01 .. 9999-12-31 are clamped into that range.
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind)
      : _ticks(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), _kind(kind) {}
  // Whether the parts name a real moment of 0001-01-01 .. 9999-12-31 (dates from files are checked).
  static bool IsValidCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // Parts outside their ranges are clamped into them (a day 31 in a short month runs into the next).
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixMs(std::int64_t unixMs, DateTimeKind kind = DateTimeKind::Utc);

  static constexpr DateTime MinValue() { return DateTime(); }
  // Now from the engine's clock.
  static DateTime UtcNow();
  static DateTime Now();

  constexpr std::int64_t Ticks() const { return _ticks; }
  constexpr DateTimeKind Kind() const { return _kind; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfYear() const;  // 1-based
  int DayOfWeek() const;  // 0 = Sunday
  // Midnight of the same day, same kind.
  DateTime Date() const;

  DateTime AddSeconds(std::int64_t seconds) const;
  DateTime AddDays(std::int64_t days) const;
  // Between UTC and the engine clock's local zone. An unspecified time counts as local
  // when going to UTC and as UTC when going to local, as in the game's runtime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  engine::CivilTime ToCivil() const;
  // "2024-03-05 17:08:09"
  std::string ToString() const;

  // Instants compare by ticks alone, whatever their kinds.
  friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a._ticks == b._ticks; }
  friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a._ticks <=> b._ticks;
  }

 private:
  std::int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace game
