#pragma once
// The framework's game-service package ("game_service"), the game's one entry point for
// achievements. Only the device-local provider (`LocalAchievementProvider`) stands behind it so
// far: each increment and unlock is counted in the achievement database under the current
// game-service player, so the counts survive a restart. Operations run in the order they were
// asked for, so a read sees the writes asked for before it. A failure (a database error, an
// increment of a one-step achievement) never reaches the caller: the call answers false and logs.
//
//   auto pkg = GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
//   bool ok = co_await pkg->Increment(Achievements::Object_Seeker_II, 1);
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/package/MavoPackage.h"
#include "framework/gameservices/Achievement.h"

namespace mavo::sdk::framework::gameservices {

class GameServicePackage : public MavoPackage {
 public:
  static constexpr const char* kPackageName = "game_service";
  static constexpr const char* kLocalProviderId = "local";

  class Builder {
   public:
    // A second call replaces the first list; the list is copied now.
    Builder& UseLocalAchievements(const std::vector<const Achievement*>& achievements);
    std::shared_ptr<GameServicePackage> Build() const;

   private:
    std::vector<const Achievement*> _achievements;
  };

  // The stored state of one achievement of the device-local service.
  struct LocalRecord {
    int progress = 0;
    int target = 1;
    bool unlocked = false;
  };

  ~GameServicePackage() override;

  // The package tree's synchronous walk installs it as the game-service node.
  engine::Task<void> Initialize() override;
  // The definitions the package works with.
  const std::vector<const Achievement*>& ConfiguredAchievements() const { return _achievements; }

  // Advances an incremental achievement by `step` (at least 1; progress stops at the target, which
  // unlocks it). False for an achievement the package was not given, a one-step achievement, or a
  // store failure.
  engine::Task<bool> Increment(const Achievement& achievement, int step);
  // Unlocks a single-step achievement; false as for Increment.
  engine::Task<bool> Unlock(const Achievement& achievement);
  // No game service with a screen of its own is installed: logs the local records.
  engine::Task<void> ShowUI();
  // The device-local service is ready once its database is open.
  bool IsGameServiceReady();

  // The current player's record; none for an achievement never counted (or a store failure, logged).
  engine::Task<std::optional<LocalRecord>> GetLocalRecord(std::string achievementId);

  // The package tree's one game-service node; null until the framework started the tree (or a
  // test installed one).
  static std::shared_ptr<GameServicePackage> ObtainPackage();
  static void InstallPackage(std::shared_ptr<GameServicePackage> package);

 private:
  explicit GameServicePackage(std::vector<const Achievement*> achievements);
  bool IsConfigured(const Achievement& achievement) const;

  std::vector<const Achievement*> _achievements;
};

}  // namespace mavo::sdk::framework::gameservices
