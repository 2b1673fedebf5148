#include "game/progression/GloryConfig.h"

#include "game/foundation/PackagedRecordJson.h"

namespace game {

SPOTDIFF_JSON_FIELDS(GloryConfig, chest_coin, chest_mul, end_chest_coin, end_chest_mul, icon_level_list)

std::shared_ptr<GloryConfig> GloryConfig::FromAssetText(std::string_view text) {
  return DecodePackagedRecord<GloryConfig>(text);
}

}  // namespace game
