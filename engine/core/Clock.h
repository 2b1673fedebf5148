#pragma once
// Wall-clock time, injectable. Frame time (Engine::Time) and wall time are kept
// apart so a test can run many frames within one fixed instant, or jump the date
// without running frames.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

// A calendar date and time of day, without zone.
struct CivilTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday
  int dayOfYear = 1;  // 1-based
  bool operator==(const CivilTime&) const = default;
};

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  Clock();

  TimePoint UtcNow() const;
  int64_t UtcNowMs() const;  // Unix time in milliseconds
  int64_t UtcNowSeconds() const;

  // The local zone is a fixed offset from UTC (default: the system's offset when the clock was made).
  std::chrono::minutes LocalOffset() const;
  void SetLocalOffset(std::chrono::minutes offset);
  CivilTime LocalNow() const;
  CivilTime UtcCivilNow() const;

  // Test control: freeze the clock at an instant, move it, or go back to the system clock.
  void SetFixed(TimePoint instant);
  void SetFixedUnixMs(int64_t unixMs);
  void Advance(std::chrono::milliseconds by);
  void UseSystem();
  bool IsFixed() const;

  static CivilTime ToCivil(TimePoint instant, std::chrono::minutes offset = std::chrono::minutes(0));
  static TimePoint FromCivil(const CivilTime& civil, std::chrono::minutes offset = std::chrono::minutes(0));
  static std::chrono::minutes SystemLocalOffset();

 private:
  mutable std::mutex _mutex;
  std::optional<TimePoint> _fixed;
  std::chrono::minutes _offset;
};

}  // namespace engine
