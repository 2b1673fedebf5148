#pragma once
// The game's analytics facade. Off until InitAnalytics; what arrives before is dropped.
// Screen reports are kept in order so the rest of the game (and its tests) can read what
// was reported. Main thread.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Analytics {
 public:
  struct ScreenReport {
    std::string screenName;
    std::string screenClass;
    bool operator==(const ScreenReport&) const = default;
  };

  static void InitAnalytics();
  static bool IsInited();

  // The current screen; nothing when either text is empty or before InitAnalytics.
  static void SetCurrentScreen(std::string_view screenName, std::string_view screenClass);
  static const std::vector<ScreenReport>& ScreenReports();

  // Back to the state at process start (tests).
  static void Reset();
};

}  // namespace game
