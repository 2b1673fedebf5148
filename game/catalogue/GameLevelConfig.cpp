/*
 * Fills four level-list addresses from the content server's root or from JSON, and keeps one
 * listener registered while the player stays on level 1 with a main address unlike the stored one.
 * OnFetchConfigComplete registers it; OnPlayerLevelChange removes it and runs the check again.
 * _listening mirrors the registration so that the destructor can undo it.
 */
#include "game/catalogue/GameLevelConfig.h"

#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/catalogue/CatalogueHooks.h"

namespace game {

SPOTDIFF_JSON_FIELDS(GameLevelConfig, main, main_debug, special, special_debug)

GameLevelConfig::~GameLevelConfig() {
  if (_listening && EventMgr::HasInstance()) {
    EventMgr::Instance().RemoveListener<EventPlayerLevelChange>(
        EventDelegate<EventPlayerLevelChange>(this, &GameLevelConfig::OnPlayerLevelChange));
  }
}

void GameLevelConfig::InitConfig() {
  const std::string root = FirebaseConst::CDNRoot();
  main = root + "/Level/main.json";
  main_debug = root + "/Level/main_debug.json";
  special = root + "/Level/special.json";
  special_debug = root + "/Level/special_debug.json";
}

std::string GameLevelConfig::PrefMainLevel() {
  GameLevelConfig defaults;
  defaults.InitConfig();
  return engine::Preferences::Instance().GetString(PrefKeys::PrefMainLevel, defaults.main);
}

void GameLevelConfig::OnFetchConfigComplete() {
  // With no stored preference the default address is compared, so only a configuration that
  // changes main starts the wait.
  if (PrefMainLevel() == main || CatalogueHooks::PlayerLevel() != 1) return;
  _listening = true;
  EventMgr::Instance().AddListener<EventPlayerLevelChange>(
      EventDelegate<EventPlayerLevelChange>(this, &GameLevelConfig::OnPlayerLevelChange));
}

void GameLevelConfig::OnPlayerLevelChange(const EventPlayerLevelChange&) {
  EventMgr::Instance().RemoveListener<EventPlayerLevelChange>(
      EventDelegate<EventPlayerLevelChange>(this, &GameLevelConfig::OnPlayerLevelChange));
  // Cleared before the check, which may set it again; the other order would leave a live listener
  // that the destructor skips.
  _listening = false;
  OnFetchConfigComplete();
}

bool GameLevelConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string GameLevelConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
