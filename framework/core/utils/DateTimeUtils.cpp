/*
 * Converts between calendar readings, Unix milliseconds, packed date numbers and text. The current
 * time comes from Clock, and the text getters pass its local reading to Format. Packed numbers go
 * back to dates through MakeDate, which checks them and then uses ToUnixMs and FromUnixMs, the
 * pair that holds the calendar arithmetic. Those two treat a reading as UTC unless given an
 * offset.
 */
#include "framework/core/utils/DateTimeUtils.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "framework/core/utils/DateTimeFormats.h"

namespace mavo::sdk::framework {
namespace {

constexpr std::int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in ticks since 0001-01-01
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The width is a minimum: 5 at width 2 gives "05", while 123 stays "123".
std::string Padded(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// Takes one whole decimal number, with spaces or tabs around it allowed.
std::int32_t ParseInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("number out of range: " + std::string(text));
  // The end test refuses text with a tail, such as "2024x", which from_chars alone would read as
  // 2024.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw std::invalid_argument("not a number: " + std::string(text));
  return value;
}

engine::CivilTime MakeDate(int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  // The raw ints are tested as well as ok(), because chrono's month and day hold only small values
  // and may not keep one out of range. 20230229 passes the int tests and fails ok(), as 2023 has
  // no 29 February.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !ymd.ok())
    throw std::out_of_range("not a date: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                            std::to_string(day));
  engine::CivilTime civil;
  civil.year = year;
  civil.month = month;
  civil.day = day;
  // The round trip fills in the weekday and the day of the year, which the three assigned fields
  // do not supply.
  return DateTimeUtils::FromUnixMs(DateTimeUtils::ToUnixMs(civil));
}

}  // namespace

// Looks for the live engine on each call, so callers should fetch the clock anew instead of
// keeping the reference, which may belong to an engine that has since ended.
engine::Clock& DateTimeUtils::Clock() {
  if (engine::Engine* live = engine::Engine::TryCurrent()) return live->GetClock();
  static engine::Clock systemClock;
  return systemClock;
}

engine::CivilTime DateTimeUtils::Now() { return Clock().LocalNow(); }
engine::CivilTime DateTimeUtils::UtcNow() { return Clock().UtcCivilNow(); }

std::int64_t DateTimeUtils::Ticks() {
  const auto& clock = Clock();
  // The offset is in minutes and is brought to milliseconds; one millisecond is 10000 ticks. At
  // Unix time 0 with an offset of 60 minutes this gives 3600000 * 10000 + 621355968000000000 =
  // 621356004000000000.
  const std::int64_t localMs = clock.UtcNowMs() + clock.LocalOffset().count() * MinuteInMillis;
  return localMs * 10000 + kUnixEpochTicks;
}

std::string DateTimeUtils::yyyyMMdd() { return Format(Now(), DateTimeFormats::yyyyMMddDateFormat); }
std::string DateTimeUtils::yyMMdd() { return Format(Now(), DateTimeFormats::yyMMddDateFormat); }
std::string DateTimeUtils::yyyyMM() { return Format(Now(), DateTimeFormats::yyyyMMDateFormat); }
std::string DateTimeUtils::MMM() { return Format(Now(), DateTimeFormats::MMMDateFormat); }
std::string DateTimeUtils::StandardDatetime() { return Format(Now(), DateTimeFormats::StandardDatetimeFormat); }
std::string DateTimeUtils::CompactDatetime() { return Format(Now(), DateTimeFormats::yyyyMMddTHHmmssDateTimeFormat); }
std::string DateTimeUtils::StandardTime() { return Format(Now(), DateTimeFormats::StandardTimeFormat); }

std::int32_t DateTimeUtils::yyyyMMddNum() { return GenerateYearMonthDayNum(Now()); }
std::int32_t DateTimeUtils::yyyyMMddUtcNum() { return GenerateYearMonthDayNum(UtcNow()); }
std::int32_t DateTimeUtils::YearMonthNum() { return GenerateYearMonthNum(Now()); }
std::int32_t DateTimeUtils::GenerateYearMonthNum(const engine::CivilTime& date) { return date.year * 100 + date.month; }
std::int32_t DateTimeUtils::GenerateYearMonthDayNum(const engine::CivilTime& date) {
  // 5 March 2024 gives 20240000 + 300 + 5 = 20240305. Each part has two digits of room, so numeric
  // order is date order.
  return date.year * 10000 + date.month * 100 + date.day;
}

std::string DateTimeUtils::yyyyMMddBuild(const engine::CivilTime& date) {
  // The year is not padded, so the text has eight characters only for four-digit years.
  return std::to_string(date.year) + Padded(date.month, 2) + Padded(date.day, 2);
}
std::string DateTimeUtils::yyyyMMBuild(const engine::CivilTime& date) {
  return std::to_string(date.year) + Padded(date.month, 2);
}
std::string DateTimeUtils::FormatMMdd(const engine::CivilTime& date) { return Padded(date.month, 2) + Padded(date.day, 2); }

std::int32_t DateTimeUtils::YyyyMMddStr2Num(std::string_view text) { return ParseInt(text); }
std::string DateTimeUtils::yyyyMMddStr2YyyyMMStr(std::string_view text) {
  // Only the length is checked here; yyyyMMddStr2YyyyMMNum finds non-digits when it parses the
  // result. "20240305" gives "202403".
  if (text.size() < 6) throw std::out_of_range("shorter than yyyyMM: " + std::string(text));
  return std::string(text.substr(0, 6));
}
std::int32_t DateTimeUtils::yyyyMMddStr2YyyyMMNum(std::string_view text) { return ParseInt(yyyyMMddStr2YyyyMMStr(text)); }

engine::CivilTime DateTimeUtils::CreateDateTimeFromDateNum(std::int32_t yyyyMMdd) {
  // For 20240305: 20240305 / 10000 = 2024, 202403 % 100 = 3 and 20240305 % 100 = 5. MakeDate
  // rejects parts that form no date.
  return MakeDate(yyyyMMdd / 10000, (yyyyMMdd / 100) % 100, yyyyMMdd % 100);
}
// A month number stands for its first day: 202403 gives 1 March 2024.
engine::CivilTime DateTimeUtils::CreateDateTimeFromYearMonth(std::int32_t yyyyMM) { return MakeDate(yyyyMM / 100, yyyyMM % 100, 1); }

std::int64_t DateTimeUtils::CurrentTimeInSecond() { return Clock().UtcNowSeconds(); }
std::int64_t DateTimeUtils::CurrentTimeInMillis() { return Clock().UtcNowMs(); }

// In milliseconds throughout: the clock's nanosecond time points cover only the years 1678 to 2262.
std::int64_t DateTimeUtils::ToUnixMs(const engine::CivilTime& time, std::chrono::minutes offset) {
  using namespace std::chrono;
  // The fields are not checked here, which is why MakeDate validates before it calls this.
  const sys_days day = std::chrono::year{time.year} / std::chrono::month{static_cast<unsigned>(time.month)} /
                       std::chrono::day{static_cast<unsigned>(time.day)};
  const auto reading = time_point_cast<milliseconds>(day) + hours(time.hour) + minutes(time.minute) +
                       seconds(time.second) + milliseconds(time.millisecond);
  // A local reading is ahead of UTC by the offset, so the offset is subtracted: 01:00 on 1 January
  // 1970 at 60 minutes gives 0. FromUnixMs adds it back.
  return (reading - offset).time_since_epoch().count();
}

engine::CivilTime DateTimeUtils::FromUnixMs(std::int64_t unixMs, std::chrono::minutes offset) {
  using namespace std::chrono;
  const sys_time<milliseconds> shifted{milliseconds(unixMs) + offset};
  // floor rounds towards the past, which matters before 1970: -1 ms belongs to 31 December 1969,
  // 23:59:59.999. Truncation would pick 1 January and leave a negative time of day.
  const auto day = floor<days>(shifted);
  const year_month_day ymd{day};
  const hh_mm_ss hms{shifted - day};
  engine::CivilTime civil;
  civil.year = static_cast<int>(ymd.year());
  civil.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  civil.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  civil.hour = static_cast<int>(hms.hours().count());
  civil.minute = static_cast<int>(hms.minutes().count());
  civil.second = static_cast<int>(hms.seconds().count());
  civil.millisecond = static_cast<int>(hms.subseconds().count());
  // Sunday is 0 and Saturday 6.
  civil.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
  // Counted from 1, so 1 January is day 1.
  civil.dayOfYear = static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1;
  return civil;
}

std::string DateTimeUtils::Format(const engine::CivilTime& time, std::string_view pattern) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // The length of the run selects the form, so "M", "MM" and "MMM" are three different fields.
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    switch (c) {
      case 'y':
        // One or two letters print the year within its century: 2005 gives "5" for y and "05" for
        // yy. Longer runs print the full year, padded to the run.
        out += run <= 2 ? Padded(time.year % 100, static_cast<int>(run)) : Padded(time.year, static_cast<int>(run));
        break;
      case 'M':
        if (run >= 3) {
          out += kMonths[(time.month - 1) % 12];
        } else {
          out += Padded(time.month, static_cast<int>(run));
        }
        break;
      case 'd': out += Padded(time.day, static_cast<int>(std::min<std::size_t>(run, 2))); break;
      case 'H': out += Padded(time.hour, static_cast<int>(std::min<std::size_t>(run, 2))); break;
      case 'h': {
        // Hours 0 and 12 both read as 12 on a 12-hour clock; 15 reads as 3.
        const int twelve = time.hour % 12 == 0 ? 12 : time.hour % 12;
        out += Padded(twelve, static_cast<int>(std::min<std::size_t>(run, 2)));
        break;
      }
      case 'm': out += Padded(time.minute, static_cast<int>(std::min<std::size_t>(run, 2))); break;
      case 's': out += Padded(time.second, static_cast<int>(std::min<std::size_t>(run, 2))); break;
      case 't': out += run == 1 ? (time.hour < 12 ? "A" : "P") : (time.hour < 12 ? "AM" : "PM"); break;
      // Separators and other letters are copied as often as they occur.
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

}  // namespace mavo::sdk::framework
