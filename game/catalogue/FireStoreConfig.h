#pragma once
// Cloud intervals, remote key "fire_store_config".
#include "game/catalogue/IRemoteConfig.h"

namespace game {

class FireStoreConfig : public RemoteConfig<FireStoreConfig> {
 public:
  int upload_interval = 0;  // hours between two cloud uploads of the player record
  int rank_interval = 0;    // hours between two leaderboard queries

  std::string remoteKey() const override { return "fire_store_config"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;
};

}  // namespace game
