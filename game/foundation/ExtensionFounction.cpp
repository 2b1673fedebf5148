#include "game/foundation/ExtensionFounction.h"

namespace game {

bool ExtensionFounction::SameDay(const DateTime& dateTime, const DateTime& dateTime2) {
  return dateTime.Year() == dateTime2.Year() && dateTime.DayOfYear() == dateTime2.DayOfYear();
}

bool ExtensionFounction::SameWeek(const DateTime& dateTime, const DateTime& dateTime2) {
  DateTime sunday = dateTime.Date().AddDays(-dateTime.DayOfWeek());
  DateTime sunday2 = dateTime2.Date().AddDays(-dateTime2.DayOfWeek());
  return sunday == sunday2;
}

}  // namespace game
