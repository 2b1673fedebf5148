/*
 * Keeps one factory per level type in a process-wide map that Register fills and Create reads.
 */
#include "game/play/GamePlayRegistry.h"

#include <map>
#include <utility>

#include "game/play/ILevelGamePlay.h"

namespace game {
namespace {

// Built on first use, so registration works even from another file's static initialisers.
std::map<LevelType, GamePlayRegistry::Factory>& Modes() {
  static std::map<LevelType, GamePlayRegistry::Factory> modes;
  return modes;
}

}  // namespace

void GamePlayRegistry::Register(LevelType type, Factory factory) { Modes()[type] = std::move(factory); }

std::shared_ptr<ILevelGamePlay> GamePlayRegistry::Create(LevelType type, const std::shared_ptr<LevelAsset>& level) {
  auto it = Modes().find(type);
  // A type registered with an empty factory also yields null, since calling it would throw.
  if (it == Modes().end() || !it->second) return nullptr;
  return it->second(level);
}

bool GamePlayRegistry::IsRegistered(LevelType type) { return Modes().contains(type); }

}  // namespace game
