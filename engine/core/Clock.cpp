/*
 * Gives the current instant, from a frozen value when one is set and otherwise from the system
 * clock, and converts between instants and calendar fields. The other readings go through UtcNow,
 * so freezing or advancing the clock shows in all of them. The local offset is kept apart and
 * survives both.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace engine {

using namespace std::chrono;

Clock::Clock() : _offset(SystemLocalOffset()) {}

Clock::TimePoint Clock::UtcNow() const {
  std::lock_guard lock(_mutex);
  if (_fixed) return *_fixed;
  return system_clock::now();
}

int64_t Clock::UtcNowMs() const { return duration_cast<milliseconds>(UtcNow().time_since_epoch()).count(); }

int64_t Clock::UtcNowSeconds() const { return duration_cast<seconds>(UtcNow().time_since_epoch()).count(); }

minutes Clock::LocalOffset() const {
  std::lock_guard lock(_mutex);
  return _offset;
}

void Clock::SetLocalOffset(minutes offset) {
  std::lock_guard lock(_mutex);
  _offset = offset;
}

CivilTime Clock::LocalNow() const { return ToCivil(UtcNow(), LocalOffset()); }

CivilTime Clock::UtcCivilNow() const { return ToCivil(UtcNow()); }

void Clock::SetFixed(TimePoint instant) {
  std::lock_guard lock(_mutex);
  _fixed = instant;
}

void Clock::SetFixedUnixMs(int64_t unixMs) { SetFixed(TimePoint(milliseconds(unixMs))); }

void Clock::Advance(milliseconds by) {
  std::lock_guard lock(_mutex);
  // Advancing a running clock also freezes it, at now plus the step. A clock fixed at 1000 ms and
  // advanced by 500 stands at 1500.
  _fixed = (_fixed ? *_fixed : system_clock::now()) + by;
}

void Clock::UseSystem() {
  std::lock_guard lock(_mutex);
  _fixed.reset();
}

bool Clock::IsFixed() const {
  std::lock_guard lock(_mutex);
  return _fixed.has_value();
}

CivilTime Clock::ToCivil(TimePoint instant, minutes offset) {
  // Shifted before the split, so the date is the local one: 23:30 UTC at +60 minutes becomes 00:30
  // of the next day.
  auto shifted = time_point_cast<milliseconds>(instant) + offset;
  // Rounds towards the earlier day, which keeps the time of day non-negative before 1970: -1 ms is
  // 23:59:59.999 on 31 December 1969.
  auto day = floor<days>(shifted);
  year_month_day ymd{day};
  auto ms = shifted - day;
  hh_mm_ss hms{ms};
  CivilTime civil;
  civil.year = static_cast<int>(ymd.year());
  civil.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  civil.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  civil.hour = static_cast<int>(hms.hours().count());
  civil.minute = static_cast<int>(hms.minutes().count());
  civil.second = static_cast<int>(hms.seconds().count());
  civil.millisecond = static_cast<int>(hms.subseconds().count());
  civil.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
  // Days since 1 January, plus one: 1 February gives 31 + 1 = 32.
  civil.dayOfYear = static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1;
  return civil;
}

Clock::TimePoint Clock::FromCivil(const CivilTime& civil, minutes offset) {
  // The month must be 1 to 12, but a day past the month's end rolls over: 31 April becomes 1 May.
  // The day type is spelled out in full because the variable hides its name.
  sys_days day = year{civil.year} / month{static_cast<unsigned>(civil.month)} / std::chrono::day{static_cast<unsigned>(civil.day)};
  auto local = day + hours(civil.hour) + minutes(civil.minute) + seconds(civil.second) + milliseconds(civil.millisecond);
  // Reverses the shift in ToCivil; dayOfWeek and dayOfYear are not read.
  return TimePoint(duration_cast<system_clock::duration>((local - offset).time_since_epoch()));
}

minutes Clock::SystemLocalOffset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The system gives seconds east of UTC, daylight saving included: 3600 becomes 60 minutes.
  return duration_cast<minutes>(seconds(local.tm_gmtoff));
}

}  // namespace engine
