#pragma once
// The process's memory as the engine's profiler reports it: bytes handed out by the allocator,
// bytes the process holds (resident), and the allocator's heap.
#include <cstdint>

namespace engine {

struct MemoryStats {
  int64_t allocatedBytes = 0;
  int64_t reservedBytes = 0;
  int64_t heapBytes = 0;

  static MemoryStats Now();
};

}  // namespace engine
