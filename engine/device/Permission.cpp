#include "engine/device/Permission.h"

#include "engine/core/ResetRegistry.h"

#include <mutex>


namespace engine {
namespace {
std::mutex gMutex;
std::vector<std::string> gRequested;
}  // namespace

void Permission::RequestUserPermission(std::string_view permission) {
  std::lock_guard lock(gMutex);
  gRequested.emplace_back(permission);
}

bool Permission::HasUserAuthorizedPermission(std::string_view) { return false; }

std::vector<std::string> Permission::Requested() {
  std::lock_guard lock(gMutex);
  return gRequested;
}

void Permission::Reset() {
  std::lock_guard lock(gMutex);
  gRequested.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Permission::Reset(); });
}  // namespace

}  // namespace engine
