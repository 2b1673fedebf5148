#include "game/collections/AtlasLocalData.h"

#include <algorithm>

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {
bool gInitialized = false;
std::vector<std::string> gServerPurchased;
}

void AtlasLocalData::Init() {
  if (gInitialized) return;
  gInitialized = true;
  SPOTDIFF_LOG("AtlasLocalData", "collection progress read");
}

bool AtlasLocalData::IsInitialized() { return gInitialized; }

void AtlasLocalData::Reset() {
  gInitialized = false;
  gServerPurchased.clear();
}

void AtlasLocalData::SetServerUserPurchasedAtlas(const std::vector<std::string>& atlasIds) {
  for (const auto& id : atlasIds)
    if (std::find(gServerPurchased.begin(), gServerPurchased.end(), id) == gServerPurchased.end())
      gServerPurchased.push_back(id);
}

const std::vector<std::string>& AtlasLocalData::ServerUserPurchasedAtlas() { return gServerPurchased; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AtlasLocalData::Reset(); });
}  // namespace

}  // namespace game
