#pragma once
// The glory grade configuration as packaged; members left out of the file keep these defaults.
#include <climits>
#include <memory>
#include <string_view>
#include <vector>

namespace game {

class GloryConfig {
 public:
  static constexpr const char* AddressablePath = "GameConfigs/GloryConfig";

  int chest_coin = 12;
  int chest_mul = 2;
  int end_chest_coin = 15;
  int end_chest_mul = 3;
  std::vector<int> icon_level_list = {0, 50, 150, 300, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 12000, INT_MAX};

  static std::shared_ptr<GloryConfig> FromAssetText(std::string_view text);
};

}  // namespace game
