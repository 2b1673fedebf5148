#pragma once
// The quick-pick stack: up to 400 pictures taken from the pool, unique by id, in order of
// entry; the selections choose from it and every chosen picture leaves it. A removal that
// leaves fewer than 300 tops it up from the pool; once both are empty the pool moves to its
// next phase. Saved under the preference key "PlayerNotUsedPictureStackModel" after every
// change, so a picture already chosen is never offered again after a restart.
//
//   {"poolType": 1, "pics": [picture, ...]}
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Task.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/HardLevelPicConfig.h"
#include "game/catalogue/PicturePoolType.h"

namespace game {

class PlayerNotUsedPicturePoolModel;

class PlayerNotUsedPictureStackModel : public std::enable_shared_from_this<PlayerNotUsedPictureStackModel> {
 public:
  PicturePoolType poolType = PicturePoolType::none;

  const std::vector<DifferenceLibraryPic>& Pics() const { return _pics; }
  int Count() const { return static_cast<int>(_pics.size()); }
  bool Contains(std::string_view id) const { return _ids.contains(std::string(id)); }
  // False (nothing added) when a picture of that id is present.
  bool Add(const DifferenceLibraryPic& pic);

  bool IsEmptyPool() const { return _pics.empty(); }
  // Fills the stack from the stored pool, moving the pool to its next phase first when it is
  // empty; saves both. The stack must be owned by a shared_ptr.
  engine::Task<void> InitStackModel();
  // Moves pool pictures to the stack up to 400: the head in order for diff15, else at random.
  void Select(PlayerNotUsedPicturePoolModel& pool);
  // Removes a chosen picture, saves, and tops the stack up (a refill of an emptied stack is
  // started, not waited for).
  void RemovePic(std::string_view id);
  void RemovePic(const HardLevelPicConfig& set);
  void RemoveSuperPic(const SuperHardLevelPicConfig& set);

  static std::shared_ptr<PlayerNotUsedPictureStackModel> Load();
  void Save() const;

  std::string ToJson() const;
  void FromPics(std::vector<DifferenceLibraryPic> pics);

 private:
  static engine::Task<void> InitStackModel(std::shared_ptr<PlayerNotUsedPictureStackModel> self);

  std::vector<DifferenceLibraryPic> _pics;
  std::unordered_set<std::string> _ids;
};

}  // namespace game
