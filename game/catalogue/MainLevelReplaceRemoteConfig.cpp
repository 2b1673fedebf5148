/*
 * Gives the two replacement-table addresses their defaults under the primary content root and
 * carries both to and from JSON.
 */
#include "game/catalogue/MainLevelReplaceRemoteConfig.h"

#include "engine/storage/Json.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"

namespace game {

// Lists the members the JSON conversions below carry; a further address has to be named here too.
SPOTDIFF_JSON_FIELDS(MainLevelReplaceRemoteConfig, debug, release)

void MainLevelReplaceRemoteConfig::InitConfig() {
  debug = FirebaseConst::PrimaryContentRoot() + std::string(content::kMainReplaceDebug);
  release = FirebaseConst::PrimaryContentRoot() + std::string(content::kMainReplaceRelease);
}

bool MainLevelReplaceRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string MainLevelReplaceRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
