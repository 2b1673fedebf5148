#pragma once
// Day and week comparisons of the daily tasks.
#include "game/foundation/DateTime.h"

namespace game {

class ExtensionFounction {
 public:
  // Same year and same day of the year.
  static bool SameDay(const DateTime& dateTime, const DateTime& dateTime2);
  // Same Sunday-to-Saturday week; the times of day do not matter.
  static bool SameWeek(const DateTime& dateTime, const DateTime& dateTime2);
};

}  // namespace game
