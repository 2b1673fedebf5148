#include "framework/gameservices/GooglePlayGamesDataStore.h"

namespace mavo::sdk::framework::gameservices {

std::string GameServiceDataStoreStateName(GameServiceDataStoreState state) {
  switch (state) {
    case GameServiceDataStoreState::Uninitialized: return "Uninitialized";
    case GameServiceDataStoreState::Initializing: return "Initializing";
    case GameServiceDataStoreState::Initialized: return "Initialized";
    case GameServiceDataStoreState::Updating: return "Updating";
    case GameServiceDataStoreState::Ready: return "Ready";
    case GameServiceDataStoreState::Error: return "Error";
  }
  return std::to_string(static_cast<int>(state));
}

bool GooglePlayGamesDataStore::TryTransitionTo(GameServiceDataStoreState expected, GameServiceDataStoreState newState) {
  return _state.compare_exchange_strong(expected, newState);
}

}  // namespace mavo::sdk::framework::gameservices
