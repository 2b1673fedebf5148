#pragma once
// What the framework bridge and the game's analytics ask of the game areas above them. The
// integration area includes no other game area but the foundation; the start-up root installs
// these (AreaWiring). Without them a fetch or a ready framework updates nothing above, and no
// numbered level-end success event is sent.
#include <functional>
#include <string>
#include <optional>

namespace game {

struct IntegrationHooks {
  // The player record's facts that the framework and the game's analytics report.
  struct PlayerFacts {
    int level = 0;       // the current main level
    int playLevel = 0;   // levels won in any mode
    int gold = 0;
    int iapCoin = 0;     // coins bought, and earned any other way
    int noniapCoin = 0;
    bool hasBuyProp = false;
    bool noAds = false;
  };
  // None while there is no player record (its manager not made yet).
  static inline std::function<std::optional<PlayerFacts>()> Player = [] { return std::optional<PlayerFacts>(); };

  // A remote-configuration fetch succeeded: the daily tasks, the level configurations and the
  // replacement table read their records again.
  static inline std::function<void()> RemoteConfigFetched = [] {};
  // The framework's cloud services are ready: the achievements of the day are counted.
  static inline std::function<void()> SdkReady = [] {};
  // The numbered level-end success events: how many were sent so far (kept in the device record),
  // and how many to send in all (a remote value).
  static inline std::function<int()> LevelEndSuccessCount = [] { return 0; };
  static inline std::function<void(int)> SetLevelEndSuccessCount = [](int) {};
  static inline std::function<int()> LevelEndSuccessNum = [] { return 0; };
  // The remote "shield_analytics": a JSON array of event names the facade only logs ("" none).
  static inline std::function<std::string()> ShieldAnalytics = [] { return std::string(); };
};

}  // namespace game
