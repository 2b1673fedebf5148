#include "game/play/LevelChest.h"

#include <algorithm>

#include "engine/storage/WriteGroup.h"
#include "game/catalogue/GameConfig.h"
#include "game/play/PlayerChestData.h"
#include "game/progression/UserInfoManager.h"

namespace game {

void LevelChest::CountWin() {
  UserData& data = UserInfoManager::Instance().Data();
  data.SetPlayerChestBonusFinishLevel(data.ChestBonusFinishLevel() + 1, true);
}

int LevelChest::Count() { return UserInfoManager::chest_finish_level(); }

int LevelChest::CountBeforeWin() { return std::max(0, Count() - 1); }

const ChestBonusItem* LevelChest::Current() { return GameConfig::GetConfig<ChestConfig>()->GetCurrentChestBonusItem(); }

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
