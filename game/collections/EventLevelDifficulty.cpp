/*
 * Holds the lookup from a bucket number to its point and time bounds, plus the default ranges. The
 * four accessors share one template that is given the five fields of a bound in bucket order.
 * DefData fills a record by hand and logs it through ToJson before returning it.
 */
#include "game/collections/EventLevelDifficulty.h"

#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"

namespace game {

namespace {

// The member pointers are template arguments, so their order in each accessor is the bucket order;
// swapping two would silently swap two buckets.
template <int EventLevelDifficulty::*Field1, int EventLevelDifficulty::*Field2, int EventLevelDifficulty::*Field3,
          int EventLevelDifficulty::*Field4, int EventLevelDifficulty::*Field5>
int Bucket(const EventLevelDifficulty& record, int k) {
  switch (k) {
    case 1: return record.*Field1;
    case 2: return record.*Field2;
    case 3: return record.*Field3;
    case 4: return record.*Field4;
    case 5: return record.*Field5;
    // A number outside 1 to 5 reads as -1, the same value as a bound that is switched off, so a
    // caller that skips negative bounds skips it too.
    default: return -1;
  }
}

using D = EventLevelDifficulty;

}  // namespace

int EventLevelDifficulty::PointLow(int k) const {
  return Bucket<&D::_1_point_low, &D::_2_point_low, &D::_3_point_low, &D::_4_point_low, &D::_5_point_low>(*this, k);
}
int EventLevelDifficulty::PointHight(int k) const {
  return Bucket<&D::_1_point_hight, &D::_2_point_hight, &D::_3_point_hight, &D::_4_point_hight, &D::_5_point_hight>(
      *this, k);
}
int EventLevelDifficulty::TimeLow(int k) const {
  return Bucket<&D::_1_time_low, &D::_2_time_low, &D::_3_time_low, &D::_4_time_low, &D::_5_time_low>(*this, k);
}
int EventLevelDifficulty::TimeHight(int k) const {
  return Bucket<&D::_1_time_hight, &D::_2_time_hight, &D::_3_time_hight, &D::_4_time_hight, &D::_5_time_hight>(*this,
                                                                                                               k);
}

EventLevelDifficulty EventLevelDifficulty::DefData() {
  EventLevelDifficulty record;
  record._1_point_low = 5;
  record._1_point_hight = 6;
  record._1_time_low = 0;
  record._1_time_hight = 30;
  record._2_point_low = 7;
  record._2_point_hight = 10;
  // Each time range starts one second after the previous one ends (30 then 31, 60 then 61), so a
  // median time in whole seconds fits one range at most. A picture with 8 points and a median of
  // 45 falls in bucket 2.
  record._2_time_low = 31;
  record._2_time_hight = 60;
  record._3_point_low = -1;
  record._3_point_hight = -1;
  record._3_time_low = 61;
  record._3_time_hight = 90;
  record._4_point_low = -1;
  record._4_point_hight = -1;
  record._4_time_low = 91;
  record._4_time_hight = 120;
  record._5_point_low = -1;
  record._5_point_hight = -1;
  record._5_time_low = 121;
  record._5_time_hight = 65536;
  GameLog::LogError(record.ToJson(true));
  return record;
}

std::string EventLevelDifficulty::ToJson(bool pretty) const {
  return SerializeTools::ObjToString(*this, pretty ? Formatting::Indented : Formatting::None);
}

}  // namespace game
