#include "framework/gameservices/GPAchievementProvider.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "AchievementProvider";

// The page's rows from the device's records of the current player: each configured definition
// under its games-service id.
engine::Task<void> OpenPage() {
  std::vector<platform::gamesservice::AchievementProgress> progress;
  std::exception_ptr error;
  try {
    const std::shared_ptr<IGameServiceConfigStore> store = GameServices::Instance().ConfigStore();
    const std::string player = GameServices::Instance().Context().CurrentPlayerId();
    const std::vector<AchievementItem> records = co_await LocalAchievementProvider::Instance()->LoadAchievements(player);
    for (const Achievement* achievement : store->Achievements()) {
      const std::optional<ServiceBinding> binding = achievement->TryGetBinding(GPAchievementProvider::ProviderId);
      if (!binding) continue;
      platform::gamesservice::AchievementProgress row{binding->RemoteId(), 0, false};
      for (const AchievementItem& record : records) {
        if (record.AchievementId() != achievement->Id()) continue;
        row.currentSteps = record.Progress();
        row.completed = record.Unlocked();
      }
      progress.push_back(std::move(row));
    }
  } catch (...) {
    error = std::current_exception();
  }
  // The page opens either way; without the records it shows nothing counted.
  if (error) Log::W("achievements not read for the page: " + engine::DescribeException(error), kTag);
  platform::gamesservice::GamesService::Instance().ShowAchievements(std::move(progress));
}

}  // namespace

GPAchievementProvider::GPAchievementProvider(std::shared_ptr<GooglePlayGamesDataStore> dataStore)
    : _dataStore(std::move(dataStore)) {}

bool GPAchievementProvider::EnsureReady() const {
  const GameServiceDataStoreState state = _dataStore->State();
  if (state == GameServiceDataStoreState::Ready) return true;
  Log::W("Google Play Games DataStore is not ready (current state: " + GameServiceDataStoreStateName(state) +
             "); operation skipped.",
         kTag);
  return false;
}

engine::Task<AchievementProviderUnlockResult> GPAchievementProvider::Unlock(Achievement) {
  // Ready needs the games service's synchronisation, which it cannot run yet: refused either way.
  (void)EnsureReady();
  return engine::FromResult(AchievementProviderUnlockResult::Failed(ProviderId, ""));
}

engine::Task<bool> GPAchievementProvider::Increment(Achievement, int) {
  (void)EnsureReady();
  return engine::FromResult(false);
}

engine::Task<void> GPAchievementProvider::Show() {
  engine::Forget(OpenPage());
  return engine::CompletedTask();
}

}  // namespace mavo::sdk::framework::gameservices
