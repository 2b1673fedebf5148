#include "framework/gameservices/GooglePlayGamesService.h"

#include <utility>

#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::gameservices {
namespace {
constexpr const char* kTag = "GooglePlayGamesService";
}  // namespace

GooglePlayGamesService::GooglePlayGamesService(std::shared_ptr<GooglePlayGamesDataStore> dataStore,
                                               std::shared_ptr<IAchievementProvider> achievementProvider,
                                               std::shared_ptr<IAuthCredentialDelegate> authCredentialDelegate)
    : _dataStore(std::move(dataStore)),
      _achievementProvider(std::move(achievementProvider)),
      _authCredentialDelegate(std::move(authCredentialDelegate)) {}

engine::Task<void> GooglePlayGamesService::Initialize() {
  if (!_authCredentialDelegate) {
    for (const auto& delegate : AuthCredentialManager::Instance().SupportedAuthCredentialDelegates()) {
      if (delegate && delegate->Type() == AuthType::Game) {
        _authCredentialDelegate = delegate;
        break;
      }
    }
  }
  (void)_dataStore->TryTransitionTo(GameServiceDataStoreState::Uninitialized, GameServiceDataStoreState::Initializing);
  Log::D("Initializing Google Play Games...", kTag);
  (void)_dataStore->TryTransitionTo(GameServiceDataStoreState::Initializing, GameServiceDataStoreState::Initialized);
  return engine::CompletedTask();
}

}  // namespace mavo::sdk::framework::gameservices
