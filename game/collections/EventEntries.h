#pragma once
// The roads into the running postcard event from the areas below (the home screen's event button
// and task entry, the daily task "play an event level", the interstitial gate): installed as
// their hooks by the start-up root.
#include <functional>

namespace game {

struct EventEntries {
  // An event is running and shown.
  static bool IsEventShown();
  // The number of event levels won.
  static int EventLevelsWon();
  // The home screen's event button: the loading screen while the event's bundle is not ready,
  // else its screen, reported as opened from the icon; `onShown` runs once that screen is open.
  static void OpenFromHome(std::function<void()> onShown);
  // The daily task: the event's screen, reported as opened from the task, or its loading screen.
  static void OpenFromTask();
};

}  // namespace game
