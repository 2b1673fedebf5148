#pragma once
// Typed access to the common keys through the app property store.
#include <cstdint>
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage {

class CommonPropertyExtension {
 public:
  // "device_id": a random UUID made on first use; a stored one is never replaced.
  static engine::Task<std::string> GetDeviceId();
  // "first_install_time": the Unix time in milliseconds of the first ask.
  static engine::Task<int64_t> GetFirstInstallTime();
  // "latest_lt_date" (yyyyMMdd, UTC) and "lt_days".
  static engine::Task<int32_t> GetLatestLtDate();
  static engine::Task<bool> SetLatestLtDate(int32_t date);
  static engine::Task<int32_t> GetLtDays();
  static engine::Task<bool> SetLtDays(int32_t days);
};

}  // namespace mavo::sdk::framework::storage
