#pragma once
// Which main levels are hard or super-hard, remote key "hard_and_super_level_config":
// from open_level_num on, a level whose last digit is in hard_end_num_arr is hard, else one
// whose last digit is in super_hard_end_num_arr is super-hard.
#include <vector>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

class HardLevelRemoteConfig : public RemoteConfig<HardLevelRemoteConfig> {
 public:
  static constexpr int kNormal = 0;
  static constexpr int kHard = 1;
  static constexpr int kSuperHard = 2;

  int open_level_num = 0;
  std::vector<int> hard_end_num_arr;
  std::vector<int> super_hard_end_num_arr;

  std::string remoteKey() const override { return "hard_and_super_level_config"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  // 0 normal, 1 hard, 2 super-hard; a digit in both lists is hard.
  int GetLevelType(int level) const;
};

}  // namespace game
