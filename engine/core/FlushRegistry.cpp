#include "engine/core/FlushRegistry.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

// Function-local, so registrations from other files' static initialisers always find them built.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::function<void()>>& Flushes() {
  static std::vector<std::function<void()>> flushes;
  return flushes;
}

}  // namespace

bool FlushRegistry::Register(std::function<void()> flush) {
  std::lock_guard lock(RegistryMutex());
  Flushes().push_back(std::move(flush));
  return true;
}

void FlushRegistry::FlushAll() {
  std::vector<std::function<void()>> flushes;
  {
    std::lock_guard lock(RegistryMutex());
    flushes = Flushes();
  }
  for (auto& flush : flushes) flush();
}

}  // namespace engine
