#pragma once
// The built-in event picture library, packaged as "Configs/Event/JXEventLibraryLevelConfig": the
// pictures of 5 to 10 differences, one list per count, each list in ascending order of median time
// (the file gives that order; nothing sorts it). Buckets are cut out of the lists, so a picture
// lands in the first bucket whose ranges hold it.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/collections/EventLevelPic.h"

namespace game {

struct JXEventLibraryLevelConfig {
  static constexpr int kMinPoint = 5;
  static constexpr int kMaxPoint = 10;

  std::vector<EventLevelPic> LevelList_5;
  std::vector<EventLevelPic> LevelList_6;
  std::vector<EventLevelPic> LevelList_7;
  std::vector<EventLevelPic> LevelList_8;
  std::vector<EventLevelPic> LevelList_9;
  std::vector<EventLevelPic> LevelList_10;

  // The list of `point` differences; null outside 5 to 10.
  std::vector<EventLevelPic>* List(int point);

  // The pictures with point_low..point_hight differences and median times in time_low..time_hight
  // (all ends included), taken out of the library; empty when any bound is -1.
  std::vector<EventLevelPic> GetSelectLevel(int point_low, int point_hight, int time_low, int time_hight);
  void RemoveUseLevel(const std::unordered_set<std::string>& useLevel);

  std::size_t Count() const;

  // Throws (NullReferenceException, JsonReadException) on a text that is not the record.
  static JXEventLibraryLevelConfig Parse(std::string_view text);
  std::string ToJson(bool pretty) const;

  // On a list sorted by medianTime: the first position whose time is >= target, and the last whose
  // time is <= target (-1 when none).
  static int LowerBound(const std::vector<EventLevelPic>& list, int target);
  static int UpperBound(const std::vector<EventLevelPic>& list, int target);
};

SPOTDIFF_JSON_FIELDS(JXEventLibraryLevelConfig, LevelList_5, LevelList_6, LevelList_7, LevelList_8, LevelList_9,
                     LevelList_10)

}  // namespace game
