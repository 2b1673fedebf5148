#include "game/catalogue/PackageLevelConfig.h"

#include "game/foundation/PackagedRecordJson.h"

namespace game {

SPOTDIFF_JSON_FIELDS(PackageLevelConfig, LevelPaths)

std::shared_ptr<PackageLevelConfig> PackageLevelConfig::FromAssetText(std::string_view text) {
  return DecodePackagedRecord<PackageLevelConfig>(text);
}

}  // namespace game
