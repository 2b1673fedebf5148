/*
 * Gives the migrators typed access to the old preferences and turns the old date texts into
 * instants and day numbers. The getters report absence through their result, so callers can tell a
 * missing value from a stored zero. ParseDate reads the date first, then matches what is left as
 * time and zone, checks the ranges and converts; GetYYYYMMDDUtcNum takes the resulting instant
 * back to a calendar day.
 */
#include "framework/core/migration/LocalDataManager.h"

#include <cctype>
#include <regex>

#include "engine/core/Async.h"
#include "engine/core/Clock.h"
#include "engine/storage/Preferences.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {

bool LocalDataManager::GetString(std::string_view key, std::string& value) {
  engine::Preferences& preferences = engine::Preferences::Instance();
  // A value of another type counts as absent, and `value` is left as the caller set it whenever
  // the result is false.
  if (preferences.TypeOf(key) != engine::PrefType::String) return false;
  std::string stored = preferences.GetString(key);
  if (stored.empty()) return false;
  value = std::move(stored);
  return true;
}

bool LocalDataManager::GetInt(std::string_view key, int32_t& value) {
  engine::Preferences& preferences = engine::Preferences::Instance();
  if (preferences.TypeOf(key) != engine::PrefType::Int) return false;
  value = preferences.GetInt(key);
  return true;
}

engine::Task<void> LocalDataManager::SetString(std::string key, std::string value) {
  // The parameters are taken by value because the body may resume after the caller's own strings
  // are gone.
  co_await engine::SwitchToMainThread();
  engine::Preferences& preferences = engine::Preferences::Instance();
  preferences.SetString(key, value);
  preferences.Save();
}

std::optional<LocalDataManager::Instant> LocalDataManager::ParseDate(std::string_view text) {
  static const std::regex isoDate(R"((\d{4})[-/](\d{1,2})[-/](\d{1,2}))");
  static const std::regex usDate(R"((\d{1,2})/(\d{1,2})/(\d{4}))");
  // Each part is optional, so an empty tail matches, but regex_match must use up the whole tail:
  // "2021-03-04 " fails on its trailing space.
  static const std::regex rest(R"((?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,7}))?)?)?(Z|[+-]\d{2}:\d{2})?)");
  const std::string input(text);
  std::smatch date;
  engine::CivilTime civil;
  std::string tail;
  // match_continuous ties the match to the start of the text yet lets more follow. The year-first
  // form is tried before the other, which puts the month first: "03/04/2021" is 4 March.
  if (std::regex_search(input, date, isoDate, std::regex_constants::match_continuous)) {
    civil.year = std::stoi(date[1]);
    civil.month = std::stoi(date[2]);
    civil.day = std::stoi(date[3]);
  } else if (std::regex_search(input, date, usDate, std::regex_constants::match_continuous)) {
    civil.month = std::stoi(date[1]);
    civil.day = std::stoi(date[2]);
    civil.year = std::stoi(date[3]);
  } else {
    return std::nullopt;
  }
  tail = date.suffix();
  std::smatch time;
  if (!std::regex_match(tail, time, rest)) return std::nullopt;
  if (time[1].matched) {
    civil.hour = std::stoi(time[1]);
    civil.minute = std::stoi(time[2]);
    civil.second = time[3].matched ? std::stoi(time[3]) : 0;
    // Padding makes the fraction a count of milliseconds: ".5" becomes "500", ".12" becomes "120"
    // and ".1234567" is cut to "123".
    civil.millisecond = time[4].matched ? std::stoi((time[4].str() + "00").substr(0, 3)) : 0;
  }
  const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (civil.year % 4 == 0 && civil.year % 100 != 0) || civil.year % 400 == 0;
  // The month is tested before it indexes the table. The table allows 29 days in February, so the
  // leap test must reject 29 February in a year such as 1900, while 2000 passes.
  if (civil.month < 1 || civil.month > 12 || civil.day < 1 || civil.day > monthDays[civil.month - 1] ||
      (civil.month == 2 && civil.day == 29 && !leap) || civil.hour > 23 || civil.minute > 59 || civil.second > 59)
    return std::nullopt;
  std::chrono::minutes offset = DateTimeUtils::Clock().LocalOffset();
  if (time[5].matched) {
    const std::string zone = time[5];
    if (zone == "Z") {
      offset = std::chrono::minutes(0);
    } else {
      // Characters 1–2 are the hours and 4–5 the minutes: "-05:30" gives 5 × 60 + 30 = 330, then
      // -330.
      const int minutes = std::stoi(zone.substr(1, 2)) * 60 + std::stoi(zone.substr(4, 2));
      offset = std::chrono::minutes(zone[0] == '-' ? -minutes : minutes);
    }
  }
  return engine::Clock::FromCivil(civil, offset);
}

// The day is the UTC one, which can differ from the day in the text: "2023-07-04T23:30-02:00" is
// 01:30 on the 5th in UTC and gives 20230705.
int32_t LocalDataManager::GetYYYYMMDDUtcNum(Instant date) {
  const engine::CivilTime utc = engine::Clock::ToCivil(date);
  return utc.year * 10000 + utc.month * 100 + utc.day;
}

}  // namespace mavo::sdk::framework
