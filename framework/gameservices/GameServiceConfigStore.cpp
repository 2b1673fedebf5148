/*
 * Keeps a fixed list of pointers to achievement definitions, without the nulls; the definitions
 * themselves are not copied, so they must outlive the store.
 */
#include "framework/gameservices/GameServiceConfigStore.h"

namespace mavo::sdk::framework::gameservices {

GameServiceConfigStore::GameServiceConfigStore(const std::vector<const Achievement*>& localAchievements) {
  for (const Achievement* achievement : localAchievements)
    if (achievement) _localAchievements.push_back(achievement);
}

std::shared_ptr<GameServiceConfigStore> GameServiceConfigStore::Empty() {
  // Built once, on the first call, even when threads race.
  static const std::shared_ptr<GameServiceConfigStore> empty = std::make_shared<GameServiceConfigStore>();
  return empty;
}

engine::Task<void> GameServiceConfigStore::Fetch() { return engine::CompletedTask(); }

}  // namespace mavo::sdk::framework::gameservices
