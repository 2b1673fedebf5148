#include "engine/core/ResetRegistry.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

// Function-local, so registrations from other files' static initialisers always find them built.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

bool ResetRegistry::Register(std::function<void()> reset) {
  std::lock_guard lock(RegistryMutex());
  Resets().push_back(std::move(reset));
  return true;
}

void ResetRegistry::ResetAll() {
  std::vector<std::function<void()>> resets;
  {
    std::lock_guard lock(RegistryMutex());
    resets = Resets();
  }
  for (auto& reset : resets) reset();
}

}  // namespace engine
