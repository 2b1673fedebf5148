#pragma once
// Only the start-up entry and the cloud copy's bought collections exist so far.
#include <string>
#include <vector>

namespace game {

class AtlasLocalData {
 public:
  static void Init();
  static bool IsInitialized();
  static void Reset();
  // The collections bought as the cloud copy of the player record lists them.
  static void SetServerUserPurchasedAtlas(const std::vector<std::string>& atlasIds);
  static const std::vector<std::string>& ServerUserPurchasedAtlas();
};

}  // namespace game
