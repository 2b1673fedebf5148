#pragma once
// The addresses of the main-level replacement table per environment, remote key
// "main_level_replace_config".
#include "game/catalogue/IRemoteConfig.h"

namespace game {

class MainLevelReplaceRemoteConfig : public RemoteConfig<MainLevelReplaceRemoteConfig> {
 public:
  std::string debug;
  std::string release;

  std::string remoteKey() const override { return "main_level_replace_config"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;
};

}  // namespace game
