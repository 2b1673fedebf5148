#pragma once
// The compositions of hard and super-hard levels, remote key "hard_level_select": per kind the
// number of stages and the groups to draw from, each entry "<difference count>#<start>#<end>".
#include <string>
#include <vector>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

struct LevelSelectItem {
  int diff = 0;
  float startPercent = 0;  // carried; no selection reads the two fractions
  float endPercent = 0;

  // Split at "#": an int, then two floats; a part missing or not a number reads 0.
  static LevelSelectItem Parse(const std::string& entry);
};

class HardLevelSelectGroup {
 public:
  std::vector<std::string> param;

  // The parsed entries; empty until Parse.
  const std::vector<LevelSelectItem>& SelectItems() const { return _selectItems; }
  void Parse();

 private:
  std::vector<LevelSelectItem> _selectItems;
};

class HardLevelSelectRemoteConfig : public RemoteConfig<HardLevelSelectRemoteConfig> {
 public:
  int stage = 0;
  std::vector<HardLevelSelectGroup> select_groups;
  int stage_super = 0;
  std::vector<HardLevelSelectGroup> select_groups_super;

  std::string remoteKey() const override { return "hard_level_select"; }
  void InitConfig() override;
  // Fits each group to its stage count; throws (the defaults are then used) for a group
  // without any entry.
  void OnFetchConfigComplete() override { ValidateRemoteConfig(); }
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  void ParseSelectGroups();
  void ValidateRemoteConfig();
  // A group at a random position (a generator seeded from the clock's milliseconds); none for
  // an empty list.
  HardLevelSelectGroup* GetRandomSelectGroup();
  HardLevelSelectGroup* GetRandomSelectSuperGroup();
};

}  // namespace game
