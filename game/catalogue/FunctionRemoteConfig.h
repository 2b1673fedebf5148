#pragma once
// The game's feature switches, remote key "function_remote_config"; every switch is on by default.
// A remote text that lacks a switch leaves it off (the constructor's value).
#include "game/catalogue/IRemoteConfig.h"

namespace game {

class FunctionRemoteConfig : public RemoteConfig<FunctionRemoteConfig> {
 public:
  bool isOpenAtlasSystem = false;  // picture collections
  bool isOpenEvent = false;        // postcard events
  bool isOpenTask = false;         // daily tasks

  std::string remoteKey() const override { return "function_remote_config"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;
};

}  // namespace game
