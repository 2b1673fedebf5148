#pragma once
// Time stamps of the framework: Unix milliseconds, from date-times read without a zone and from
// the engine's wall clock.
#include <cstdint>

#include "engine/core/Clock.h"

namespace mavo::sdk::framework {

class TimeUtil {
 public:
  static constexpr int MIN_TO_SECOND = 60;
  static constexpr int HOUR_TO_MIN = 60;
  static constexpr int HOUR_TO_SECOND = 3600;
  static constexpr int DAY_TO_SECOND = 86400;
  static constexpr std::int64_t TICK_TO_MILLISECOND = 10000;         // 100-nanosecond ticks per millisecond
  static constexpr std::int64_t STAMP_1970_1_1 = 62135596800000;     // milliseconds from 0001-01-01 to 1970-01-01
  static constexpr engine::CivilTime UTC_START_TIME{1970, 1, 1};     // no zone
  // 1970-01-01 00:00 UTC as the device's local reading.
  static engine::CivilTime START_TIME();

  // Milliseconds since 1970-01-01 of the reading as it stands, with no zone conversion.
  static std::int64_t GetTimeStamp(const engine::CivilTime& dateTime);
  // The current UTC time in milliseconds since 1970-01-01 (the Unix time), whatever the device's zone.
  static std::int64_t GetCurrentTimeStamp();
};

}  // namespace mavo::sdk::framework
