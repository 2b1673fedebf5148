#pragma once
// One entry of the remote postcard event schedule ("postcard_event"): the event's bundle, which
// also names the event, and its start and end times as local-time texts ("yyyyMMddTHHmmss", or
// year/month/day/hour/minute).
#include <string>

#include "engine/storage/Json.h"
#include "game/catalogue/AssetConfig.h"

namespace game {

struct PostcardEvent {
  AssetConfig assetConfig;  // name: bundle name and event id; a_g: the Android bundle's generation
  std::string startData;
  std::string endData;

  const std::string& GetEventID() const { return assetConfig.name; }
};

SPOTDIFF_JSON_FIELDS(PostcardEvent, assetConfig, startData, endData)

}  // namespace game
