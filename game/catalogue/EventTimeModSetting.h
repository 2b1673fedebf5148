#pragma once
// The timed postcard-event setting: the JSON text of the single value "event_time_mod_setting".
// The constructor gives the defaults, so a text that lacks a field keeps its default.
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct EventTimeModSetting {
  bool isNewEvents = true;                // not read by the game
  bool timeModIsOpen = true;              // the level countdown widget is shown
  int eventStartCountDownTime = 90;       // seconds on the countdown when an event level starts
  int postcardAddTime = 60;               // seconds gained from the time-out screen's continue
  int postcardBaseClickMissTime = 20;     // seconds a miss takes off
  int postcardClickMissErrorAddTime = 0;  // extra seconds per earlier miss of the same level

  static EventTimeModSetting Def() { return {}; }
  // Seconds the miss after `earlierMisses` misses of the same level takes off.
  int MissCost(int earlierMisses) const { return postcardBaseClickMissTime + earlierMisses * postcardClickMissErrorAddTime; }

  static std::optional<EventTimeModSetting> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson() const;
};

}  // namespace game
