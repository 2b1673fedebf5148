#include "game/catalogue/DifferenceLibraryManager.h"

#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/GameLog.h"

namespace game {

const std::vector<std::string>& DifferenceLibraryManager::PackagedLevelIds() {
  return PackageLevelConfig::DefaultLevelPaths();
}

engine::Task<void> DifferenceLibraryManager::InitializeLibrary() {
  _initialized = true;
  SPOTDIFF_LOG("DifferenceLibraryManager", "picture library ready");
  co_return;
}

std::vector<std::string> DifferenceLibraryManager::GetLevelDatas(int level) const {
  const auto& ids = PackagedLevelIds();
  if (level >= 1 && level <= static_cast<int>(ids.size())) return {ids[static_cast<std::size_t>(level - 1)]};
  return {};
}

}  // namespace game
