/*
 * Reads, writes and gives defaults for the cloud intervals; ReadJson does not apply InitConfig, so
 * an interval absent from the text stays 0 in a new record.
 */
#include "game/catalogue/FireStoreConfig.h"

#include "engine/storage/Json.h"

namespace game {

SPOTDIFF_JSON_FIELDS(FireStoreConfig, upload_interval, rank_interval)

void FireStoreConfig::InitConfig() {
  upload_interval = 4;
  rank_interval = 24;
}

bool FireStoreConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string FireStoreConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
