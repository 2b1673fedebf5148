#pragma once
// Level rules, remote key "level_remote_config".
#include "game/catalogue/IRemoteConfig.h"

namespace game {

class LevelRemoteConfig : public RemoteConfig<LevelRemoteConfig> {
 public:
  bool is_use_life = false;  // a miss costs a life
  int level_life = 0;        // lives at the start of a level
  int max_level = 0;         // the highest main level; readers use the larger of it and 99999

  std::string remoteKey() const override { return "level_remote_config"; }
  void InitConfig() override;
  void CheatConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;
};

}  // namespace game
