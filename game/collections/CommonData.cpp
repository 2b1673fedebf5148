/*
 * Looks up and sets each event's opened flag; a lookup saves only when it had to add the name.
 */
#include "game/collections/CommonData.h"

namespace game {

bool CommonData::GetEventFistOpen(const std::string& eventName) {
  auto [it, added] = EventFistOpen.try_emplace(eventName, false);
  if (added) Save();
  return it->second;
}

void CommonData::SetEventFistOpen(const std::string& eventName, bool value) {
  EventFistOpen[eventName] = value;
  Save();
}

}  // namespace game
