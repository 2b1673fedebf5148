#include "game/collections/EventLevelLibrary.h"

#include "engine/core/ResetRegistry.h"

namespace game {

namespace {

struct Library {
  std::map<LevelDifficulty, std::vector<AssetConfig>> pictures;
  std::set<std::string> used;
};

Library& State() {
  static Library library;
  static const bool registered = engine::ResetRegistry::Register([] { State() = {}; });
  static_cast<void>(registered);
  return library;
}

}  // namespace

std::optional<AssetConfig> EventLevelLibrary::GetCacheEventLevelAsset(LevelDifficulty levelDifficulty) {
  Library& library = State();
  auto it = library.pictures.find(levelDifficulty);
  if (it == library.pictures.end() || it->second.empty()) return std::nullopt;
  for (const AssetConfig& picture : it->second) {
    if (library.used.insert(picture.name).second) return picture;
  }
  return it->second.front();
}

void EventLevelLibrary::SetPictures(LevelDifficulty levelDifficulty, std::vector<AssetConfig> pictures) {
  State().pictures[levelDifficulty] = std::move(pictures);
}

const std::set<std::string>& EventLevelLibrary::UsedPictures() { return State().used; }

}  // namespace game
