#pragma once
// The game's clock: Unix stamps in whole seconds, moved by the developer time offset.
#include <atomic>
#include <cstdint>

#include "game/foundation/DateTime.h"

namespace game {

class TimeUtility {
 public:
  static constexpr int HOUR_TO_SECOND = 3600;
  static constexpr int DAY_TO_SECOND = 86400;
  static constexpr int TICK_TO_SECOND = 10000000;
  static constexpr std::int64_t STAMP_1970_1_1 = 62135596800;

  // Seconds added to every stamp and to the current time; set by the developer options.
  static inline std::atomic<int> CHEAT_TIME_OFFSET{0};

  // 1970-01-01 00:00 UTC in the local zone, fixed at first use.
  static DateTime START_TIME();

  static int GetCurrentTimeStamp();
  static DateTime GetCurrentTime();
  // The date-time's own value in seconds since 1970-01-01 plus the offset; no zone conversion.
  static int GetTimeStamp(const DateTime& dateTime);
};

}  // namespace game
