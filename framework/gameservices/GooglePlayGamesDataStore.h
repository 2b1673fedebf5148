#pragma once
// The state of the games service's data, shared by the games service and its achievement provider:
// changed only by compare-and-set, read without a lock (the platform's answers arrive on other
// threads). The provider passes counts on only once the state is Ready, which the games service's
// synchronisation after a sign-in reaches.
#include <atomic>
#include <string>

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

class GooglePlayGamesDataStore {
 public:
  GameServiceDataStoreState State() const { return _state.load(); }
  // True when the state was `expected` and is now `newState`; otherwise nothing changes.
  bool TryTransitionTo(GameServiceDataStoreState expected, GameServiceDataStoreState newState);

 private:
  std::atomic<GameServiceDataStoreState> _state{GameServiceDataStoreState::Uninitialized};
};

}  // namespace mavo::sdk::framework::gameservices
