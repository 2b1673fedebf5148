#pragma once
// A period between two local date-times (an event's or an offer's running time).
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/Clock.h"

namespace mavo::sdk::framework {

class DateTimeSpan {
 public:
  // Begin later than end is an argument error "Start time must be before end time".
  DateTimeSpan(engine::CivilTime begin, engine::CivilTime end);

  const engine::CivilTime& begin() const { return _begin; }
  const engine::CivilTime& end() const { return _end; }

  std::chrono::milliseconds Duration() const;
  // End minus local now (negative once expired).
  std::chrono::milliseconds Remaining() const;
  bool IsExpired() const;
  // Unix milliseconds of the two, read as local times.
  std::int64_t BeginTimeInMillis() const;
  std::int64_t EndTimeInMillis() const;

  // "Begin: 03/01/2024 00:00:00, End: 03/02/2024 12:00:00, Duration: 1.12:00:00"
  std::string ToString() const;

 private:
  engine::CivilTime _begin;
  engine::CivilTime _end;
};

}  // namespace mavo::sdk::framework
