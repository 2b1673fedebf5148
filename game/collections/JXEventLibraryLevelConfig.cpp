/*
 * Holds the picture lists by number of differences and hands out ranges of them. GetSelectLevel
 * finds each range with two binary searches and moves it out, so the order of calls decides who
 * gets a picture. RemoveUseLevel should come before the selections it is meant to affect, since it
 * only reaches pictures still in the lists.
 */
#include "game/collections/JXEventLibraryLevelConfig.h"

#include <algorithm>

#include "game/foundation/SerializeTools.h"

namespace game {

std::vector<EventLevelPic>* JXEventLibraryLevelConfig::List(int point) {
  switch (point) {
    case 5: return &LevelList_5;
    case 6: return &LevelList_6;
    case 7: return &LevelList_7;
    case 8: return &LevelList_8;
    case 9: return &LevelList_9;
    case 10: return &LevelList_10;
    default: return nullptr;
  }
}

// For times 10, 20, 20, 30 and target 20, lo ends at 1, the first 20. With no time large enough
// the result is the list size.
int JXEventLibraryLevelConfig::LowerBound(const std::vector<EventLevelPic>& list, int target) {
  int lo = 0;
  int hi = static_cast<int>(list.size()) - 1;
  while (hi >= lo) {
    const int mid = lo + (hi - lo) / 2;
    if (list[static_cast<std::size_t>(mid)].medianTime < target) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

// For times 10, 20, 20, 30 and target 20, hi ends at 2, the last 20.
int JXEventLibraryLevelConfig::UpperBound(const std::vector<EventLevelPic>& list, int target) {
  int lo = 0;
  int hi = static_cast<int>(list.size()) - 1;
  while (hi >= lo) {
    const int mid = lo + (hi - lo) / 2;
    if (target < list[static_cast<std::size_t>(mid)].medianTime) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return hi;
}

std::vector<EventLevelPic> JXEventLibraryLevelConfig::GetSelectLevel(int point_low, int point_hight, int time_low,
                                                                     int time_hight) {
  std::vector<EventLevelPic> selected;
  if (point_low == -1 || point_hight == -1 || time_low == -1 || time_hight == -1) return selected;
  // Clamping to 5..10 keeps List from returning null, so the dereference below is valid.
  for (int point = std::max(point_low, kMinPoint); point <= std::min(point_hight, kMaxPoint); ++point) {
    std::vector<EventLevelPic>& list = *List(point);
    const int first = LowerBound(list, time_low);
    const int last = UpperBound(list, time_hight);
    // With times 10, 20, 20, 30 and the range 22..25, first is 3 and last is 2, so nothing
    // matches. An empty list gives 0 and -1.
    if (last < first) continue;
    auto begin = list.begin() + first;
    auto end = list.begin() + last + 1;
    selected.insert(selected.end(), std::make_move_iterator(begin), std::make_move_iterator(end));
    // The moved-from pictures must go before the list is searched again.
    list.erase(begin, end);
  }
  return selected;
}

void JXEventLibraryLevelConfig::RemoveUseLevel(const std::unordered_set<std::string>& useLevel) {
  if (useLevel.empty()) return;
  for (int point = kMinPoint; point <= kMaxPoint; ++point) {
    std::erase_if(*List(point), [&](const EventLevelPic& pic) { return useLevel.count(pic.id) != 0; });
  }
}

std::size_t JXEventLibraryLevelConfig::Count() const {
  return LevelList_5.size() + LevelList_6.size() + LevelList_7.size() + LevelList_8.size() + LevelList_9.size() +
         LevelList_10.size();
}

JXEventLibraryLevelConfig JXEventLibraryLevelConfig::Parse(std::string_view text) {
  return SerializeTools::StringToObj<JXEventLibraryLevelConfig>(text);
}

std::string JXEventLibraryLevelConfig::ToJson(bool pretty) const {
  return SerializeTools::ObjToString(*this, pretty ? Formatting::Indented : Formatting::None);
}

}  // namespace game
