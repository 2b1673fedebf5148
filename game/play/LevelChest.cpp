#include "game/play/LevelChest.h"

#include <algorithm>

#include "engine/storage/WriteGroup.h"
#include "game/catalogue/GameConfig.h"
#include "game/foundation/GameLog.h"
#include "game/play/PlayerChestData.h"
#include "game/progression/UserInfoManager.h"

namespace game {

void LevelChest::CountWin() {
  UserData& data = UserInfoManager::Instance().Data();
  data.SetPlayerChestBonusFinishLevel(data.ChestBonusFinishLevel() + 1, true);
}

int LevelChest::Count() { return UserInfoManager::chest_finish_level(); }

int LevelChest::CountBeforeWin() { return std::max(0, Count() - 1); }

const ChestBonusItem* LevelChest::Current() {
  auto config = GameConfig::GetConfig<ChestConfig>();
  if (const ChestBonusItem* item = config->GetCurrentChestBonusItem()) return item;
  if (config->chestArr.empty()) return nullptr;
  // A stored chest id the list does not have (a damaged preference, a shorter list) would leave
  // the win screens without a chest for good: a new cycle starts at the first chest.
  GameLog::LogError("LevelChest", "stored chest id " + std::to_string(ChestConfig::CurChestID()) +
                                      " is not in the chest list; a new cycle starts");
  ChestConfig::SetCurChestID(config->chestArr.front().id);
  ChestConfig::SetCurRoundMaxChestID(static_cast<int>(config->chestArr.size()));
  return config->GetCurrentChestBonusItem();
}

void LevelChest::Claim(const ChestBonusItem& chest) {
  UserData& data = UserInfoManager::Instance().Data();
  // A chest owed across a restart has more wins behind it than it takes: they stay counted.
  data.SetPlayerChestBonusFinishLevel(std::max(0, data.ChestBonusFinishLevel() - std::max(chest.level_count, 0)), true);
  GameConfig::GetConfig<ChestConfig>()->AddCurrentChestID();
}

void LevelChest::Grant(const ChestBonusItem& chest, int coins, bool fragments) {
  engine::WriteGroup::Scope together;
  UserInfoManager::Instance().AddItem(UserItemType::Gold, coins, "chest", "");
  Claim(chest);
  if (fragments) PlayerChestData::Instance().AddLevelDebris(nullptr);
}

}  // namespace game
