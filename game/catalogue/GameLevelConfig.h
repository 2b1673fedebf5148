#pragma once
// The addresses of the content server's level lists, remote key "game_level_config".
// Nothing downloads them yet; a fresh record only watches "PrefMainLevel" (see OnFetchConfigComplete).
#include <memory>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

class GameLevelConfig : public RemoteConfig<GameLevelConfig>, public std::enable_shared_from_this<GameLevelConfig> {
 public:
  std::string main;
  std::string main_debug;
  std::string special;
  std::string special_debug;

  ~GameLevelConfig() override;

  std::string remoteKey() const override { return "game_level_config"; }
  void InitConfig() override;
  // While "PrefMainLevel" differs from `main` and the player is on level 1, waits for the
  // player's level to change and looks again.
  void OnFetchConfigComplete() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  // The preference "PrefMainLevel", with the default of `main`; nothing writes it.
  static std::string PrefMainLevel();

  bool IsWaitingForLevelChange() const { return _listening; }

 private:
  void OnPlayerLevelChange(const class EventPlayerLevelChange& e);
  bool _listening = false;
};

}  // namespace game
