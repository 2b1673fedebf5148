#pragma once
// How often each library picture was chosen, and which pictures the last five won main levels
// showed. Saved as JSON under the preference key "PlayerUsePictureModel":
//
//   {"prevPlayLevelDict": {"12": "15_3_a", "30": "5_1_b;10_2_c"},
//    "diffUseDict": {"15": {"15_3_a": 2}, "10": {"10_2_c": 1}}}
#include <map>
#include <string>

#include "game/catalogue/HardLevelPicConfig.h"
#include "game/catalogue/PicConfig.h"

namespace game {

class PlayerUsePictureModel {
 public:
  static constexpr int kKeptLevels = 5;

  std::map<int, std::string> prevPlayLevelDict;              // won level -> picture id(s), ";"-joined for sets
  std::map<int, std::map<std::string, int>> diffUseDict;     // difference count -> id -> times chosen

  // `diff`, else the first run of digits in the id (0 without one).
  static int DiffCountOf(const PicConfig& pic);

  // The use counts of that difference count; null when there are none.
  const std::map<std::string, int>* GetDiffUseDict(int diff) const;
  void RecordUsePic(const PicConfig& pic);
  void RecordUsePic(const HardLevelPicConfig& set);
  void RecordUsePic(const SuperHardLevelPicConfig& set);
  // Records the won level (dropping the one five levels before) and saves.
  void RecordPlayedLevel(int completeLevel, const std::string& levelID);
  void RecordPlayedHardLevel(int completeLevel, const HardLevelPicConfig& set);
  void RecordPlayedSuperHardLevel(int completeLevel, const SuperHardLevelPicConfig& set);
  // Every played text followed by ";".
  std::string GetPlayerPlayedLevelArrName() const;
  // Empties the counts of every difference count; the caller saves.
  void ClearUseDict();

  static PlayerUsePictureModel Load();
  void Save() const;

  std::string ToJson() const;
  friend bool operator==(const PlayerUsePictureModel&, const PlayerUsePictureModel&) = default;
};

}  // namespace game
