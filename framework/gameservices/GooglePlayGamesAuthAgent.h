#pragma once
// The user-initiated game-service sign-in. No game-service platform is reachable on this
// machine, so a sign-in attempt takes one frame (the platform's dialog) and fails.
#include "engine/core/Task.h"

namespace mavo::sdk::framework::gameservices {

enum class GooglePlayGamesAuthStatus : int { Success = 0, Canceled = 1, InternalError = 2, Failed = 3 };

class GooglePlayGamesAuthAgent {
 public:
  static GooglePlayGamesAuthAgent& Instance();

  // Whether a game-service player is signed in.
  bool IsSignedIn() const { return _signedIn; }
  engine::Task<GooglePlayGamesAuthStatus> ManualAuthenticateAsync();
  // How many sign-ins were asked for since the start.
  int ManualAuthenticateCount() const { return _attempts; }

  void Reset();

 private:
  bool _signedIn = false;
  int _attempts = 0;
};

}  // namespace mavo::sdk::framework::gameservices
