#pragma once
// The earlier framework generation's values in the engine's preferences, as the migration reads
// them, and the date texts it kept.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class LocalDataManager {
 public:
  using Instant = std::chrono::system_clock::time_point;

  // True when a text that is not empty is stored under `key`.
  static bool GetString(std::string_view key, std::string& value);
  // True when an integer is stored under `key`.
  static bool GetInt(std::string_view key, int32_t& value);
  // Stores on the main thread and saves the preferences.
  static engine::Task<void> SetString(std::string key, std::string value);

  // The instant of a date text as the earlier generation wrote it: "yyyy-MM-dd", "yyyy/MM/dd",
  // "MM/dd/yyyy", each optionally followed by ' ' or 'T' and "HH:mm[:ss[.fff]]", then optionally
  // "Z" or "+hh:mm"/"-hh:mm". A text without a zone is local time. None for anything else.
  static std::optional<Instant> ParseDate(std::string_view text);
  // The instant's UTC date as year × 10000 + month × 100 + day.
  static int32_t GetYYYYMMDDUtcNum(Instant date);
};

}  // namespace mavo::sdk::framework
