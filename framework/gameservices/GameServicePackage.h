#pragma once
// The framework's game-service package ("game_service"), the game's one entry point for
// achievements. Its asynchronous start fetches the definitions, hands the game services (the
// device-local one first, then the added ones) to the registry, which sets them up one after the
// other, and then lets the developer tools add their game-service page. The game's counts, unlocks
// and shows go to the achievement service; a call answers true when at least one provider counted
// it, and a failure never reaches the caller (it answers false; the service logs each provider's).
// An account switch wipes the achievement database.
//
//   auto pkg = GameServicePackage::Builder()
//                  .AddService(GooglePlayGamesServiceBuilder::Build(nullptr))
//                  .UseLocalAchievements(Achievements::AllAchievements())
//                  .Build();
//   bool ok = co_await pkg->Increment(Achievements::Object_Seeker_II, 1);
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/package/MavoPackage.h"
#include "framework/gameservices/Achievement.h"
#include "framework/gameservices/GameServiceConfigStore.h"
#include "framework/gameservices/IGameService.h"

namespace mavo::sdk::framework::gameservices {

// Whether a service may join the package on this device.
class GameServicePlatformSupport {
 public:
  // A service's own availability check when it has one (a failing check counts as no, with a
  // warning); any other service is accepted.
  static bool CanAddService(const IGameService& service);
};

class GameServicePackage : public MavoPackage {
 public:
  static constexpr const char* kPackageName = "game_service";

  class Builder {
   public:
    // Appended unless the service's availability check says no; the same service twice is added twice.
    Builder& AddService(std::shared_ptr<IGameService> service);
    // The definitions, copied now; a second call replaces the first list.
    Builder& UseLocalAchievements(const std::vector<const Achievement*>& achievements);
    // Without UseLocalAchievements the package has no definitions.
    std::shared_ptr<GameServicePackage> Build() const;

    std::vector<std::shared_ptr<IGameService>> Services;
    std::vector<std::shared_ptr<MavoPackage>> Children;
    int Priority = 0;
    std::shared_ptr<IGameServiceConfigStore> ConfigStore;
  };

  // The stored state of one achievement of the current player.
  struct LocalRecord {
    int progress = 0;
    int target = 1;
    bool unlocked = false;
  };

  ~GameServicePackage() override;

  // The package tree's synchronous walk installs it as the game-service node; nothing else.
  engine::Task<void> Initialize() override;
  // Fetch, the registry's set-up of the services, then the developer tools' page. A failure fails
  // the task and the later steps do not run.
  engine::Task<void> InitializeAsync() override;
  // Empties the achievement database once every count asked for before has landed; when the
  // database cannot be closed and emptied, the failure is logged and the records stay.
  engine::Task<void> ClearAccountData() override;
  // Puts the database aside under the old account and brings back the new one's copy (or an empty one).
  engine::Task<void> SwitchSession(std::string oldToken, std::string newToken) override;

  const std::vector<std::shared_ptr<IGameService>>& Services() const { return _services; }
  const std::shared_ptr<IGameServiceConfigStore>& ConfigStore() const { return _configStore; }
  // The definitions the package works with.
  const std::vector<const Achievement*>& ConfiguredAchievements() const { return _configStore->Achievements(); }

  // Advances an incremental achievement by `step` (a step below 1 counts 1). False for an
  // achievement the package was not given or when no provider counted it.
  engine::Task<bool> Increment(const Achievement& achievement, int step);
  engine::Task<bool> Unlock(const Achievement& achievement);
  // Every provider's achievements screen (the games service draws its page).
  engine::Task<void> ShowUI();
  // The last added service; none without one.
  std::shared_ptr<IGameService> ActiveGameService() const;
  // The active service's readiness, else the device-local service's.
  bool IsGameServiceReady() const;

  // The current player's record once the counts asked for before it have landed; none for an
  // achievement never counted (or a store failure, logged).
  engine::Task<std::optional<LocalRecord>> GetLocalRecord(std::string achievementId);

  // The package tree's one game-service node; null until the framework started the tree (or a
  // test installed one).
  static std::shared_ptr<GameServicePackage> ObtainPackage();
  static void InstallPackage(std::shared_ptr<GameServicePackage> package);

 private:
  GameServicePackage(std::vector<std::shared_ptr<IGameService>> services,
                     std::shared_ptr<IGameServiceConfigStore> configStore,
                     std::vector<std::shared_ptr<MavoPackage>> children, int priority);
  bool IsConfigured(const Achievement& achievement) const;

  std::vector<std::shared_ptr<IGameService>> _services;
  std::shared_ptr<IGameServiceConfigStore> _configStore;
};

}  // namespace mavo::sdk::framework::gameservices
