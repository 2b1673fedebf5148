#pragma once
// The games service as a game service of the registry: its data store, its achievement provider
// and the games sign-in method it finds with the credential manager. Its start completes without
// waiting for a sign-in. After the launch's first successful sign-in it runs one synchronisation
// (never a second, and never again after a failure): 500 ms of real time later it resolves the
// player id, moves the counts made before sign-in to that player, checks which achievements the
// games service knows (an empty list is asked again, 10 times, 500 ms apart), loads the player's
// achievements into the snapshot, raises the device's records to the service's progress (never
// lowering one or clearing an unlock) and sends the service what only the device has counted (the
// missing steps of an incremental achievement, the unlock of a one-step one). Then it is ready;
// an error on the way leaves it in Error. Log tag "GooglePlayGamesService".
#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "framework/gameservices/GPAchievementProvider.h"
#include "framework/gameservices/GooglePlayGamesDataStore.h"
#include "framework/gameservices/IGameService.h"

namespace mavo::sdk::framework::gameservices {

class GooglePlayGamesService : public IGameService, public std::enable_shared_from_this<GooglePlayGamesService> {
 public:
  static constexpr int kSyncDelayMs = 500;
  static constexpr int kVerifyRetries = 10;
  static constexpr int kVerifyRetryDelayMs = 500;

  GooglePlayGamesService(std::shared_ptr<GooglePlayGamesDataStore> dataStore,
                         std::shared_ptr<IAchievementProvider> achievementProvider,
                         std::shared_ptr<IAuthCredentialDelegate> authCredentialDelegate);

  engine::Task<void> Initialize() override;
  bool IsReady() const override { return _dataStore->State() == GameServiceDataStoreState::Ready; }
  std::shared_ptr<IAuthCredentialDelegate> GameAuthDelegate() const override { return _authCredentialDelegate; }
  std::shared_ptr<IAchievementProvider> AchievementProvider() const override { return _achievementProvider; }

  const std::shared_ptr<GooglePlayGamesDataStore>& DataStore() const { return _dataStore; }

  // The synchronisation; started by each login the agent reports, run by the first only.
  static engine::Task<void> HandleLoginSucceededAsync(std::shared_ptr<GooglePlayGamesService> self);
  engine::Task<void> VerifyBindings();
  engine::Task<void> UpdateData();
  engine::Task<void> SyncFromGooglePlayGamesToLocalDatabase(std::string playerId);
  engine::Task<void> SyncFromLocalDatabase(std::string playerId);
  static engine::Task<std::vector<RemoteAchievementRecord>> LoadAchievementsOnce();

 private:
  std::string ProviderId() const;

  std::shared_ptr<GooglePlayGamesDataStore> _dataStore;
  std::shared_ptr<IAchievementProvider> _achievementProvider;
  std::shared_ptr<IAuthCredentialDelegate> _authCredentialDelegate;
  engine::Subscription _loginSubscription;
};

}  // namespace mavo::sdk::framework::gameservices
