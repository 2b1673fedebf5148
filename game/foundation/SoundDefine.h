#pragma once
// The names of the game's sound effects: each is the name of a packaged effect clip.
#include <string>

namespace game {

struct SoundDefine {
  static constexpr const char* SOUND_STAR_WIN = "star_win";
  static constexpr const char* SOUND_BANG = "bang";
  static constexpr const char* SOUND_FAIL = "fail";
  static constexpr const char* SOUND_WRONG = "wrong";
  static constexpr const char* SOUND_BTN_CLICK = "btn";
  static constexpr const char* SOUND_ATTENTION = "attention";
  static constexpr const char* SOUND_HINT = "hint";
  static constexpr const char* SOUND_ACHIEVE = "achieve";
  static constexpr const char* SOUND_EVENT_COMPLETE = "event_complete";
  static constexpr const char* SOUND_CHEST_OPEN = "chest_open";
  static constexpr const char* SOUND_COIN_COLLECT = "audio_coin_collect";
  static constexpr const char* SOUND_STAGE = "stage";

  // The play screen has one per difference found, 1 to kFindSoundCount.
  static constexpr int kFindSoundCount = 20;
  // "find_" followed by the index.
  static std::string GetFindSound(int index) { return "find_" + std::to_string(index); }
};

}  // namespace game
