/*
 * Brings services up one by one and spreads what each offers: its sign-in delegate goes into the
 * list here, its achievement provider to the achievement service. Initialize installs the
 * definitions first and then awaits SetupService for each entry, so a later service starts only
 * when the earlier one has finished or failed. Errors end as log lines and a false from
 * SetupService.
 */
#include "framework/gameservices/GameServices.h"

#include <exception>
#include <utility>

#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GameServicePropertyKeys.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GameServices";

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GameServices::Instance().Reset(); });

std::string FullTextOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).FullText(); }

}  // namespace

// Starts with the empty store, so ConfigStore gives an object even before Initialize. The context
// is held by a shared_ptr because its refresh calls shared_from_this.
GameServices::GameServices()
    : _configStore(GameServiceConfigStore::Empty()), _context(std::make_shared<GameServicesContext>()) {}

GameServices& GameServices::Instance() {
  // Never destroyed, so work still in flight after a reset reads a live registry.
  static GameServices* instance = new GameServices();
  return *instance;
}

void GameServices::Reset() {
  _gameAuthDelegates.clear();
  _configStore = GameServiceConfigStore::Empty();
  // Changes the player inside the existing context and does not replace it, so references from
  // Context() stay valid. Providers already registered with the achievement service are not
  // removed here.
  _context->SetCurrentPlayerId(GameServicePropertyKeys::LocalPlayerId);
}

std::shared_ptr<IGameServiceConfigStore> GameServices::ConfigStore() const { return _configStore; }

engine::Task<bool> GameServices::Initialize(std::vector<std::shared_ptr<IGameService>> services,
                                            std::shared_ptr<IGameServiceConfigStore> configStore) {
  // Set before the loop, so a service can already read the definitions while it starts.
  _configStore = configStore ? std::move(configStore) : GameServiceConfigStore::Empty();
  for (const std::shared_ptr<IGameService>& service : services) {
    // SetupService turns its own failures into false; this catch takes only what still escapes it,
    // and the loop goes on.
    std::exception_ptr error;
    try {
      (void)co_await SetupService(service);
    } catch (...) {
      error = std::current_exception();
    }
    if (error) Log::W("GameServices Initialize failed: " + FullTextOf(error), kTag);
  }
  co_return true;
}

engine::Task<bool> GameServices::SetupService(std::shared_ptr<IGameService> service) {
  std::exception_ptr error;
  try {
    // Thrown inside the try on purpose: a null entry takes the same path as a failed start, logged
    // and answered with false.
    if (!service) throw ArgumentError("Value cannot be null.", "service");
    co_await service->Initialize();
    // The delegate and the provider are asked for only after Initialize has completed. Either may
    // be null, which the two helpers skip.
    SetupGameAuth(service->GameAuthDelegate());
    SetupAchievement(service->AchievementProvider());
    co_return true;
  } catch (...) {
    error = std::current_exception();
  }
  Log::W("Game Service Initialization Failed: " + FullTextOf(error), kTag);
  co_return false;
}

void GameServices::SetupGameAuth(std::shared_ptr<IAuthCredentialDelegate> gameAuthDelegate) {
  if (gameAuthDelegate) _gameAuthDelegates.push_back(std::move(gameAuthDelegate));
}

void GameServices::SetupAchievement(std::shared_ptr<IAchievementProvider> achievementProvider) {
  if (achievementProvider) AchievementService::RegisterProvider(std::move(achievementProvider));
}

}  // namespace mavo::sdk::framework::gameservices
