/*
 * Keeps the sync state and the table of remote achievements, each guarded on its own: the state by
 * an atomic, the table by the lock. A state change therefore does not cover the table, and the
 * service fills the table before it moves the state to Ready.
 */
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

void GooglePlayGamesDataStore::UpdateAchievements(const std::optional<std::vector<RemoteAchievementRecord>>& records) {
  // No list keeps the old snapshot, whereas an empty list clears it.
  if (!records) return;
  std::lock_guard lock(_lock);
  _achievementsById.clear();
  for (const RemoteAchievementRecord& record : *records)
    if (!record.id.empty()) _achievementsById[record.id] = record;
}

bool GooglePlayGamesDataStore::TryGetAchievement(const std::string& id, RemoteAchievementRecord& record) const {
  std::lock_guard lock(_lock);
  const auto it = _achievementsById.find(id);
  if (it == _achievementsById.end()) return false;
  // Copied out under the lock, so the caller's record outlives a later replacement of the table.
  record = it->second;
  return true;
}

}  // namespace mavo::sdk::framework::gameservices
