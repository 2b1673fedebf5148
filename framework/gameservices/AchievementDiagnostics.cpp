/*
 * Keeps one snapshot of the latest step behind a mutex; Update replaces it whole and the readers
 * return copies made under the lock.
 */
#include "framework/gameservices/AchievementDiagnostics.h"

#include <mutex>
#include <utility>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework::gameservices {
namespace {

std::mutex gMutex;
// The reference is unguarded, so callers hold gMutex for as long as they use it.
AchievementDiagnostics::Snapshot& State() {
  static AchievementDiagnostics::Snapshot state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  std::lock_guard lock(gMutex);
  State() = {};
});

}  // namespace

void AchievementDiagnostics::Update(AchievementOperation operation, std::string providerId, bool succeeded,
                                    std::optional<std::string> error) {
  std::lock_guard lock(gMutex);
  State() = {std::move(providerId), operation, succeeded, std::move(error)};
}

AchievementDiagnostics::Snapshot AchievementDiagnostics::Current() {
  std::lock_guard lock(gMutex);
  return State();
}

// To match the id with its outcome, take both from one Current call, since an Update may fall
// between two calls.
std::string AchievementDiagnostics::LastProviderId() {
  std::lock_guard lock(gMutex);
  return State().LastProviderId;
}

}  // namespace mavo::sdk::framework::gameservices
