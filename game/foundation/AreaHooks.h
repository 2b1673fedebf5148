#pragma once
// The few answers the foundation needs from the game areas above it. The foundation includes
// no area, so the start-up root installs these; without them the foundation acts as for a
// fresh player with every feature switched on, and reports no screens.
#include <functional>
#include <string_view>

namespace game {

struct AreaHooks {
  // A screen was shown (analytics' current screen).
  static inline std::function<void(std::string_view screenName, std::string_view screenClass)> ScreenShown;
  // The player's vibration setting; read at every haptic, so false until the record is loaded.
  static inline std::function<bool()> IsVibrationOn;
  // The player removed ads: no banner room is kept.
  static inline std::function<bool()> IsNoAD;
  // The remote feature switch of events, for the event pop-up.
  static inline std::function<bool()> IsEventOpen;

  static void Reset() {
    ScreenShown = nullptr;
    IsVibrationOn = nullptr;
    IsNoAD = nullptr;
    IsEventOpen = nullptr;
  }
};

}  // namespace game
