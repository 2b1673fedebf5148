#pragma once
// The games service's achievement provider ("google_play_games"). Counts go to the games service
// only once its data store is Ready; before that each one is refused with a warning and the
// device's own store keeps it. Show opens the games service's achievements page in every state.
//
// The games service does not keep the player's achievements yet, so nothing makes the data store
// Ready and its page shows the counts of the device's store, read for the current player.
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
  // Not ready: Failed("google_play_games", "") with the warning.
  engine::Task<AchievementProviderUnlockResult> Unlock(Achievement achievement) override;
  // Not ready: false with the warning.
  engine::Task<bool> Increment(Achievement achievement, int step) override;
  // Opens the page and completes at once, without waiting for it.
  engine::Task<void> Show() override;

 private:
  // Logs the refusal when the store is not Ready.
  bool EnsureReady() const;

  std::shared_ptr<GooglePlayGamesDataStore> _dataStore;
};

}  // namespace mavo::sdk::framework::gameservices
