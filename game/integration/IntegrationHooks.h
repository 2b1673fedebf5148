#pragma once
// What the framework bridge and the game's analytics ask of the game areas above them. The
// integration area includes no other game area but the foundation; the start-up root installs
// these (AreaWiring). Without them a fetch or a ready framework updates nothing above, and no
// numbered level-end success event is sent.
#include <functional>

namespace game {

struct IntegrationHooks {
  // A remote-configuration fetch succeeded: the level configurations, the replacement table and
  // the daily tasks read their records again.
  static inline std::function<void()> RemoteConfigFetched = [] {};
  // The framework's cloud services are ready: the achievements of the day are counted.
  static inline std::function<void()> SdkReady = [] {};
  // The numbered level-end success events: how many were sent so far (kept in the device record),
  // and how many to send in all (a remote value).
  static inline std::function<int()> LevelEndSuccessCount = [] { return 0; };
  static inline std::function<void(int)> SetLevelEndSuccessCount = [](int) {};
  static inline std::function<int()> LevelEndSuccessNum = [] { return 0; };
};

}  // namespace game
