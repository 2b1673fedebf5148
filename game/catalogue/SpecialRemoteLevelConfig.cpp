/*
 * Points the special level list at default addresses under the content root, lets fetched JSON
 * replace them, and asks for the list again only when `release` differs from the address
 * remembered in the preferences.
 */
#include "game/catalogue/SpecialRemoteLevelConfig.h"

#include "engine/storage/Json.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/SpecialLevelManager.h"

namespace game {

SPOTDIFF_JSON_FIELDS(SpecialRemoteLevelConfig, debug, release)

void SpecialRemoteLevelConfig::InitConfig() {
  debug = FirebaseConst::CDNRoot() + "/" + std::string(content::kSpecialListDebug);
  release = FirebaseConst::CDNRoot() + "/" + std::string(content::kSpecialListRelease);
}

void SpecialRemoteLevelConfig::OnFetchConfigComplete() {
  if (SpecialLevelManager::PrefSpecialLevel() == release) return;
  // The callback holds its own copy, so the address it remembers is the one requested, even if
  // `release` has changed meanwhile.
  const std::string address = release;
  SpecialLevelManager::Instance().FetchConfigFromStorage(
      address, [address] { SpecialLevelManager::SetPrefSpecialLevel(address); }, nullptr);
}

bool SpecialRemoteLevelConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string SpecialRemoteLevelConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
