#pragma once
// The achievement provider that needs no outside service ("local"): it counts and unlocks
// achievements in the achievement database, one record per player and achievement, filed under
// one of the definition's bindings (the service asked just before it, else the games service,
// else the first). Every record it writes is LocalOnly, for the games-service sync to send up.
// Errors are not caught here: they fail the returned task.
//
//   bool unlocked = co_await LocalAchievementProvider::Instance()->Increment(Achievements::Object_Seeker_II, 1);
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/gameservices/AchievementItem.h"
#include "framework/gameservices/IAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {

class LocalAchievementProvider : public IAchievementProvider,
                                 public std::enable_shared_from_this<LocalAchievementProvider> {
 public:
  static constexpr const char* ProviderId = "local";

  // The process's provider; a reset of the process state makes a new, uninitialised one.
  static std::shared_ptr<LocalAchievementProvider> Instance();
  static engine::Task<void> EnsureInitialized();

  std::string Id() const override { return ProviderId; }
  // Opens the achievement database once; a failure is thrown and the next call tries again.
  engine::Task<void> Initialize();
  bool IsInitialized() const { return _initialized.load(); }

  // Unlocks (progress filled to the target) whatever the kind; Success("local", "").
  engine::Task<AchievementProviderUnlockResult> Unlock(Achievement achievement) override;
  // Advances by max(1, step), never past the target; whether it is unlocked after. A one-step
  // achievement throws NotSupportedError.
  engine::Task<bool> Increment(Achievement achievement, int step) override;
  // The player's records ("" is the local player).
  engine::Task<std::vector<AchievementItem>> LoadAchievements(std::string playerId);
  // No screen of its own: completes at once.
  engine::Task<void> Show() override;

  // The provider whose binding files the record; InvalidOperationError when it has none.
  static std::string ResolveBindingProviderId(const Achievement& achievement);
  // The stored record or a new one for the signed-in account's uid (not saved).
  static engine::Task<AchievementItem> GetOrCreateRecord(std::string playerId, Achievement achievement,
                                                         ServiceBinding binding, std::string providerId);

 private:
  static engine::Task<void> InitializeOnce(std::shared_ptr<LocalAchievementProvider> self);

  AsyncSemaphore _initializeLock{1};
  std::atomic<bool> _initialized{false};
};

}  // namespace mavo::sdk::framework::gameservices
