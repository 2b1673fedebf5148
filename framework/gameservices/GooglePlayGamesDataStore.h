#pragma once
// The games service's data, shared by the games service and its achievement provider: the state,
// changed only by compare-and-set and read without a lock (the platform's answers arrive on other
// threads), and the snapshot of the player's achievements at the games service, keyed by the
// service's id and replaced whole under a lock. The provider passes counts on only once the state
// is Ready, which the games service's synchronisation after a sign-in reaches.
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices {

enum class GameServiceDataStoreState : int {
  Uninitialized = 0,
  Initializing = 1,
  Initialized = 2,
  Updating = 3,
  Ready = 4,
  Error = 5,
};

// "Uninitialized", "Ready", ...
std::string GameServiceDataStoreStateName(GameServiceDataStoreState state);

using RemoteAchievementRecord = platform::gamesservice::RemoteAchievement;

class GooglePlayGamesDataStore {
 public:
  GameServiceDataStoreState State() const { return _state.load(); }
  // True when the state was `expected` and is now `newState`; otherwise nothing changes.
  bool TryTransitionTo(GameServiceDataStoreState expected, GameServiceDataStoreState newState);
  // Replaces the snapshot (records without an id are left out; a later one of an id wins); none
  // changes nothing.
  void UpdateAchievements(const std::optional<std::vector<RemoteAchievementRecord>>& records);
  bool TryGetAchievement(const std::string& id, RemoteAchievementRecord& record) const;

 private:
  mutable std::mutex _lock;
  std::map<std::string, RemoteAchievementRecord, std::less<>> _achievementsById;
  std::atomic<GameServiceDataStoreState> _state{GameServiceDataStoreState::Uninitialized};
};

}  // namespace mavo::sdk::framework::gameservices
