#pragma once
// The ranges of the five picture buckets of the postcard events (remote key
// "event_level_difficulty"): bucket k serves LevelDifficulty k and holds the pictures whose
// difference count lies in _k_point_low.._k_point_hight and, for the built-in library, whose
// median time lies in _k_time_low.._k_time_hight (all ends included). A bound of -1 switches the
// bucket off.
#include <string>

#include "engine/storage/Json.h"

namespace game {

struct EventLevelDifficulty {
  static constexpr int kBuckets = 5;

  int _1_point_low = 0, _1_point_hight = 0;
  int _2_point_low = 0, _2_point_hight = 0;
  int _3_point_low = 0, _3_point_hight = 0;
  int _4_point_low = 0, _4_point_hight = 0;
  int _5_point_low = 0, _5_point_hight = 0;
  int _1_time_low = 0, _1_time_hight = 0;
  int _2_time_low = 0, _2_time_hight = 0;
  int _3_time_low = 0, _3_time_hight = 0;
  int _4_time_low = 0, _4_time_hight = 0;
  int _5_time_low = 0, _5_time_hight = 0;

  // Bucket k from 1 to 5.
  int PointLow(int k) const;
  int PointHight(int k) const;
  int TimeLow(int k) const;
  int TimeHight(int k) const;

  // Low 5-6 points in 0-30 s, Middle 7-10 in 31-60 s, the other three off by points. Each read
  // writes the record to the engine log at error level, so a run on the defaults shows it.
  static EventLevelDifficulty DefData();

  std::string ToJson(bool pretty) const;
};

SPOTDIFF_JSON_FIELDS(EventLevelDifficulty, _1_point_low, _1_point_hight, _2_point_low, _2_point_hight, _3_point_low,
                     _3_point_hight, _4_point_low, _4_point_hight, _5_point_low, _5_point_hight, _1_time_low,
                     _1_time_hight, _2_time_low, _2_time_hight, _3_time_low, _3_time_hight, _4_time_low, _4_time_hight,
                     _5_time_low, _5_time_hight)

}  // namespace game
