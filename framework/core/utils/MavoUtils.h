#pragma once
// Process-wide facts of the framework utilities: the test switch that makes every settings refresh
// record the installed versions again, and the first install time read by that record.
#include <atomic>
#include <cstdint>

namespace mavo::sdk::framework {

class MavoUtils {
 public:
  static inline std::atomic<bool> Testing{false};
  // Unix milliseconds; 0 until the first settings refresh read it.
  static inline std::atomic<int64_t> FirstInstallTime{0};
};

}  // namespace mavo::sdk::framework
