#include "game/foundation/PopupWindowData.h"

#include <cstdio>

#include "game/foundation/GameLog.h"

namespace game {
namespace detail {

std::string FormatLocalDateTime(const DateTime& time) {
  char buffer[48];
  const std::int64_t fraction = time.Ticks() % DateTime::kTicksPerSecond;
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", time.Year(), time.Month(), time.Day(),
                time.Hour(), time.Minute(), time.Second(), static_cast<long long>(fraction));
  return buffer;
}

DateTime ParseLocalDateTime(const std::string& text) {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  long long fraction = 0;
  int read = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%7lld", &year, &month, &day, &hour, &minute, &second,
                         &fraction);
  if (read < 3) throw engine::JsonFieldError("SaveData", "expected a date-time, got \"" + text + "\"");
  if (!DateTime::IsValidCivil(year, month, day, hour, minute, second) || fraction < 0) {
    // A date that cannot be is no date: the record then starts a new day.
    SPOTDIFF_LOG_WARNING("PopupWindowData", "SaveData \"" + text + "\" is not a valid date; it is read as no date");
    return DateTime::MinValue();
  }
  DateTime whole = DateTime::FromCivil(year, month, day, hour, minute, second, DateTimeKind::Local);
  return DateTime(whole.Ticks() + (read == 7 ? fraction : 0), DateTimeKind::Local);
}

}  // namespace detail

void PopupWindowData::Refresh() {
  const DateTime now = DateTime::Now();
  // The whole local date: the same day of a later month is another day.
  if (SaveData.Date() == now.Date()) return;
  TheDataShowViewName.clear();
  SaveData = now;
  Save();
}

}  // namespace game
