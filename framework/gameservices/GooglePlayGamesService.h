#pragma once
// The games service as a game service of the registry: its data store, its achievement provider
// and the games sign-in method it finds with the credential manager. Its start completes without
// waiting for a sign-in; it is ready once its data store is, after the synchronisation that follows
// the launch's first sign-in (not built yet: until then it stays Initialized).
#include <memory>

#include "framework/gameservices/GPAchievementProvider.h"
#include "framework/gameservices/GooglePlayGamesDataStore.h"
#include "framework/gameservices/IGameService.h"

namespace mavo::sdk::framework::gameservices {

class GooglePlayGamesService : public IGameService {
 public:
  GooglePlayGamesService(std::shared_ptr<GooglePlayGamesDataStore> dataStore,
                         std::shared_ptr<IAchievementProvider> achievementProvider,
                         std::shared_ptr<IAuthCredentialDelegate> authCredentialDelegate);

  engine::Task<void> Initialize() override;
  bool IsReady() const override { return _dataStore->State() == GameServiceDataStoreState::Ready; }
  std::shared_ptr<IAuthCredentialDelegate> GameAuthDelegate() const override { return _authCredentialDelegate; }
  std::shared_ptr<IAchievementProvider> AchievementProvider() const override { return _achievementProvider; }

  const std::shared_ptr<GooglePlayGamesDataStore>& DataStore() const { return _dataStore; }

 private:
  std::shared_ptr<GooglePlayGamesDataStore> _dataStore;
  std::shared_ptr<IAchievementProvider> _achievementProvider;
  std::shared_ptr<IAuthCredentialDelegate> _authCredentialDelegate;
};

}  // namespace mavo::sdk::framework::gameservices
