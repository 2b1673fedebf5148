#pragma once
// The pictures the postcard events have handed out, over all events and runs, kept in
// "NativeData/UseLibrary.json" so that no picture comes twice until the built-in library runs dry
// and the list is cleared. `eventName` is the event the library was last prepared for.
#include <string>
#include <vector>

#include "game/foundation/NativeDataBase.h"

namespace game {

class UseLibrary : public NativeDataBase<UseLibrary> {
 public:
  std::string eventName;
  std::vector<std::string> usedLevelID;
};

SPOTDIFF_JSON_FIELDS(UseLibrary, eventName, usedLevelID)

}  // namespace game
