/*
 * Builds a snapshot from glibc's mallinfo2 and /proc/self/statm; if statm cannot be read,
 * reservedBytes stays 0.
 */
#include "engine/core/MemoryStats.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace engine {

MemoryStats MemoryStats::Now() {
  MemoryStats stats;
  const struct mallinfo2 info = mallinfo2();
  // Memory-mapped blocks are counted apart from uordblks and arena, so hblkhd joins both sums.
  stats.allocatedBytes = static_cast<int64_t>(info.uordblks + info.hblkhd);
  stats.heapBytes = static_cast<int64_t>(info.arena + info.hblkhd);
  // statm: total and resident pages.
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  if (statm >> pages >> resident) stats.reservedBytes = resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
  return stats;
}

}  // namespace engine
