#pragma once
// The picture pool: the not-yet-used library pictures of the current phase of a fixed
// rotation (15; 10 by score 3, 2, 1; 9 to 5 by score 3, 2, 1; 15 again with every use count
// cleared). Never kept in memory: Load reads it from the preference key
// "PlayerNotUsedPicturePoolModel" each time and Save stores it after each change.
//
//   {"poolType": 1, "score": 0, "pics": [picture, ...], "ignoreList": [id, ...]}
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/PicturePoolType.h"

namespace game {

class PlayerNotUsedPicturePoolModel {
 public:
  PicturePoolType poolType = PicturePoolType::none;
  int score = 0;                          // the rating score the phase loaded; 0 for every score
  std::vector<DifferenceLibraryPic> pics;  // in load order; the same picture may stand twice
  std::vector<std::string> ignoreList;     // ids the ignore list removed; only grows

  bool IsEmptyPool() const { return pics.empty(); }
  // Moves to the next phase and loads its pictures; not saved here.
  engine::Task<void> InitModel();
  // Appends the library pictures of `diff` (of that rating score, when given) without a use count.
  engine::Task<void> LoadConfig(int diff, std::optional<int> score = std::nullopt);
  // Removes the pictures named by any entry of the ignore list.
  void RemoveIgnorePics();

  static PlayerNotUsedPicturePoolModel Load();
  void Save() const;

  std::string ToJson() const;
};

}  // namespace game
