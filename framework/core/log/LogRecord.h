#pragma once
// One entry the framework log keeps in memory (for the diagnostics panel): the bare message,
// not the formatted line.
#include <chrono>
#include <cstdint>
#include <string>

namespace mavo::sdk::framework::utils::log {

class LogRecord {
 public:
  using Clock = std::chrono::system_clock;

  LogRecord(int32_t sequence, Clock::time_point time, int32_t level, std::string tag, std::string message)
      : _sequence(sequence), _time(time), _level(level), _tag(std::move(tag)), _message(std::move(message)) {}

  int32_t Sequence() const { return _sequence; }  // from 1, in the order entries were recorded
  Clock::time_point Time() const { return _time; }  // shown in local time
  int32_t Level() const { return _level; }
  const std::string& Tag() const { return _tag; }
  const std::string& Message() const { return _message; }

 private:
  int32_t _sequence;
  Clock::time_point _time;
  int32_t _level;
  std::string _tag;
  std::string _message;
};

}  // namespace mavo::sdk::framework::utils::log
