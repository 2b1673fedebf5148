#pragma once
// The games service's achievement provider ("google_play_games"). Counts go to the games service
// only once its data store is Ready (after the synchronisation that follows the launch's first
// sign-in); before that, and after a failed one, each is refused with a warning and the device's
// own store keeps it. An achievement needs a verified binding and a record in the snapshot; what
// the snapshot shows completed is not sent again. Show opens the games service's achievements page
// in every state.
#include <memory>
#include <string>

#include "framework/gameservices/GooglePlayGamesDataStore.h"
#include "framework/gameservices/IAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {

class GPAchievementProvider : public IAchievementProvider {
 public:
  static constexpr const char* ProviderId = "google_play_games";

  explicit GPAchievementProvider(std::shared_ptr<GooglePlayGamesDataStore> dataStore);

  std::string Id() const override { return ProviderId; }
  // Not ready: Failed("google_play_games", "") with the warning. A missing or unverified binding
  // or a remote id missing from the snapshot throws here, at the call.
  engine::Task<AchievementProviderUnlockResult> Unlock(Achievement achievement) override;
  // Whether the achievement is complete at the games service after this increment of max(1, step),
  // as computed from the snapshot. Not ready or a one-step achievement: false; the binding errors
  // fail the task.
  engine::Task<bool> Increment(Achievement achievement, int step) override;
  // Opens the page and completes at once, without waiting for it.
  engine::Task<void> Show() override;

 private:
  // Logs the refusal when the store is not Ready.
  bool EnsureReady() const;
  // The verified binding's record in the snapshot; InvalidOperationError (or KeyNotFoundError) otherwise.
  RemoteAchievementRecord RemoteOf(const Achievement& achievement) const;
  static engine::Task<AchievementProviderUnlockResult> SendUnlock(std::string achievementId, std::string remoteId);
  static engine::Task<bool> IncrementAsync(std::shared_ptr<GooglePlayGamesDataStore> dataStore, Achievement achievement,
                                           int step);

  std::shared_ptr<GooglePlayGamesDataStore> _dataStore;
};

}  // namespace mavo::sdk::framework::gameservices
