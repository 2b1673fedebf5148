/*
 * Holds the chest list and steps through it in cycles. The list comes from InitConfig or ReadJson,
 * while the position and the cycle's last chest are read from preferences on each call, so every
 * instance shares them. Because the cycle's end is stored apart from the list, a list of another
 * length takes effect only when the next cycle starts.
 */
#include "game/catalogue/ChestConfig.h"

#include <algorithm>

#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/LocalStorageKit.h"

namespace game {

SPOTDIFF_JSON_FIELDS(ChestBonusItem, id, level_count, coin, mulsArr)
SPOTDIFF_JSON_FIELDS(ChestConfig, chestArr)

void ChestConfig::InitConfig() {
  chestArr.clear();
  // Four chests match the default of 4 that CurRoundMaxChestID gives before anything is stored.
  for (int id = 1; id <= 4; ++id) chestArr.push_back({id, 5, 3, {5, 4, 3, 2}});
}

bool ChestConfig::ReadJson(std::string_view text, std::string& error) {
  if (!engine::FromEngineJsonInto(text, *this, &error)) return false;
  // Remote numbers: a chest's coins times its multiplier must stay a count of coins.
  for (auto& item : chestArr) {
    // With both upper bounds reached the reward is 100,000 * 100 = 10,000,000, which still fits an
    // int.
    item.coin = std::clamp(item.coin, 0, kMaxCoin);
    item.level_count = std::clamp(item.level_count, 1, kMaxLevelCount);
    for (int& mul : item.mulsArr) mul = std::clamp(mul, 1, kMaxMul);
  }
  return true;
}

std::string ChestConfig::ToJson() const { return engine::ToEngineJson(*this); }

// The pointer leads into chestArr and must not be kept across InitConfig or ReadJson. It is null
// when no item has the current id, for example when chest 4 is current and a new list has only ids
// 1 to 3.
const ChestBonusItem* ChestConfig::GetCurrentChestBonusItem() const {
  const int current = CurChestID();
  for (const auto& item : chestArr) {
    if (item.id == current) return &item;
  }
  return nullptr;
}

void ChestConfig::AddCurrentChestID() const {
  // If a list of 6 arrives while the stored end is 4, chest 4 is still followed by chest 1, and
  // only then does the end become 6.
  if (CurChestID() == CurRoundMaxChestID()) {
    SetCurChestID(1);
    SetCurRoundMaxChestID(static_cast<int>(chestArr.size()));
    SPOTDIFF_LOG("ChestConfig", detail::GameLogCore::Format("宝箱此轮结束, 重置宝箱ID, CurRoundMaxChestID:{0}", {std::to_string(CurRoundMaxChestID())}));
  } else {
    SetCurChestID(CurChestID() + 1);
    SPOTDIFF_LOG("ChestConfig", detail::GameLogCore::Format("宝箱ID增加 CurChestID:{0},CurRoundMaxChestID:{1}",
                                                {std::to_string(CurChestID()), std::to_string(CurRoundMaxChestID())}));
  }
}

int ChestConfig::CurChestID() { return engine::Preferences::Instance().GetInt(PrefKeys::ChestConfig_CurChestID, 1); }

void ChestConfig::SetCurChestID(int id) { engine::Preferences::Instance().SetInt(PrefKeys::ChestConfig_CurChestID, id); }

int ChestConfig::CurRoundMaxChestID() {
  return engine::Preferences::Instance().GetInt(PrefKeys::ChestConfig_CurRoundMaxChestID, 4);
}

void ChestConfig::SetCurRoundMaxChestID(int id) {
  engine::Preferences::Instance().SetInt(PrefKeys::ChestConfig_CurRoundMaxChestID, id);
}

}  // namespace game
