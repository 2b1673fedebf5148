#pragma once
// Time stamps of the framework: Unix milliseconds from the engine's wall clock.
#include <cstdint>

namespace mavo::sdk::framework {

class TimeUtil {
 public:
  // The current UTC time in milliseconds since 1970-01-01.
  static std::int64_t GetCurrentTimeStamp();
};

}  // namespace mavo::sdk::framework
