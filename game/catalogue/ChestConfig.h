#pragma once
// The chests of a cycle, remote key "chest_config". The chest being filled and the last chest of
// the current cycle live in two preferences, so they survive restarts and configuration changes.
#include <vector>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

struct ChestBonusItem {
  int id = 0;                // chest number within the cycle, from 1; also its look
  int level_count = 0;       // won levels that fill this chest
  int coin = 0;              // coins in the chest
  std::vector<int> mulsArr;  // reward multipliers of the rewarded-ad slider; the first shows first
};

class ChestConfig : public RemoteConfig<ChestConfig> {
 public:
  std::vector<ChestBonusItem> chestArr;

  // Bounds of the remote numbers.
  static constexpr int kMaxCoin = 100'000;
  static constexpr int kMaxMul = 100;
  static constexpr int kMaxLevelCount = 10'000;

  std::string remoteKey() const override { return "chest_config"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  // The first item whose id is CurChestID, or null.
  const ChestBonusItem* GetCurrentChestBonusItem() const;
  // The next chest; after the last of the cycle, chest 1 of a cycle as long as chestArr.
  void AddCurrentChestID() const;

  static int CurChestID();  // preference "ChestConfig_CurChestID", default 1
  static void SetCurChestID(int id);
  static int CurRoundMaxChestID();  // preference "ChestConfig_CurRoundMaxChestID", default 4
  static void SetCurRoundMaxChestID(int id);
};

}  // namespace game
