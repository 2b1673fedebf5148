#pragma once
// One picture of an event picture library (the event's own or the built-in one).
#include <string>

#include "engine/storage/Json.h"

namespace game {

struct EventLevelPic {
  std::string id;       // picture id
  std::string a_g;      // storage generation of the Android bundle
  std::string i_g;      // of the iOS bundle
  int point = 0;        // differences
  int medianTime = 0;   // median solving time, seconds
};

SPOTDIFF_JSON_FIELDS(EventLevelPic, id, a_g, i_g, point, medianTime)

}  // namespace game
