/*
 * Turns the timed event setting into JSON text and back.
 */
#include "game/catalogue/EventTimeModSetting.h"

#include "engine/storage/Json.h"

namespace game {

// A member missing from this list is neither read nor written, so a new setting has to be added
// here too.
SPOTDIFF_JSON_FIELDS(EventTimeModSetting, isNewEvents, timeModIsOpen, eventStartCountDownTime, postcardAddTime,
                     postcardBaseClickMissTime, postcardClickMissErrorAddTime)

std::optional<EventTimeModSetting> EventTimeModSetting::Parse(std::string_view text, std::string* error) {
  return engine::FromEngineJson<EventTimeModSetting>(text, error);
}

std::string EventTimeModSetting::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
