#pragma once
// The process's game-services registry: it sets the game services up one after the other (a
// service that fails is logged and skipped), collects their sign-in methods, registers their
// achievement providers with the achievement service as each one is up, and keeps the store of
// achievement definitions and the player context.
//
//   co_await GameServices::Instance().Initialize({LocalGameService::Instance(), playGames}, configStore);
//   std::string player = GameServices::Instance().Context().CurrentPlayerId();
#include <memory>
#include <vector>

#include "engine/core/Task.h"
#include "framework/gameservices/AchievementService.h"
#include "framework/gameservices/GameServiceConfigStore.h"
#include "framework/gameservices/GameServicesContext.h"
#include "framework/gameservices/IGameService.h"

namespace mavo::sdk::framework::gameservices {

class GameServices {
 public:
  // Never destroyed; a reset of the process state empties it and brings the player back to
  // "local_player".
  static GameServices& Instance();

  // Sets each service up in list order; none given means the empty store. Always true.
  engine::Task<bool> Initialize(std::vector<std::shared_ptr<IGameService>> services,
                                std::shared_ptr<IGameServiceConfigStore> configStore);
  // True when the service came up; its delegate and provider are taken only then.
  engine::Task<bool> SetupService(std::shared_ptr<IGameService> service);
  void SetupGameAuth(std::shared_ptr<IAuthCredentialDelegate> gameAuthDelegate);
  void SetupAchievement(std::shared_ptr<IAchievementProvider> achievementProvider);

  AchievementService& Achievements() const { return AchievementService::Instance(); }
  std::shared_ptr<IGameServiceConfigStore> ConfigStore() const;
  const IGameServiceContext& Context() const { return *_context; }
  GameServicesContext& ContextInternal() { return *_context; }
  // The sign-in methods of the services set up, in set-up order (a method added twice is listed twice).
  std::vector<std::shared_ptr<IAuthCredentialDelegate>> GameAuthDelegates() const { return _gameAuthDelegates; }

  // Back to the state at process start.
  void Reset();

 private:
  GameServices();

  std::vector<std::shared_ptr<IAuthCredentialDelegate>> _gameAuthDelegates;
  std::shared_ptr<IGameServiceConfigStore> _configStore;
  // Lives as long as the registry; a reset only brings its player back.
  std::shared_ptr<GameServicesContext> _context;
};

}  // namespace mavo::sdk::framework::gameservices
