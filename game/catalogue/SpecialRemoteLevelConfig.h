#pragma once
// The addresses of the special level list on the content server, remote key
// "special_level_config". The game applies `release`; `debug` is for the developer option.
#include "game/catalogue/IRemoteConfig.h"

namespace game {

class SpecialRemoteLevelConfig : public RemoteConfig<SpecialRemoteLevelConfig> {
 public:
  std::string debug;
  std::string release;

  std::string remoteKey() const override { return "special_level_config"; }
  void InitConfig() override;
  // Fetches `release` when it is not the list applied last ("PrefSpecialLevel").
  void OnFetchConfigComplete() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;
};

}  // namespace game
