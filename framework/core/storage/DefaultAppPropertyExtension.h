#pragma once
// Updates of the property store that must not interleave: the lifetime day count and the Google
// DMA consent text share one process-wide lock.
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage {

class DefaultAppPropertyExtension {
 public:
  // Counts today (UTC) once: "lt_days" grows by one on the first call of each new day, which
  // "latest_lt_date" then holds.
  static engine::Task<void> CalculateLtDays();
  // The stored paid-user flag ("paid_user"; false when none was stored).
  static engine::Task<bool> IsPaidUser();
  // Stores the consent's Google DMA text when it changed.
  static engine::Task<void> UpdateGoogleDma(std::string googleDma);
};

}  // namespace mavo::sdk::framework::storage
