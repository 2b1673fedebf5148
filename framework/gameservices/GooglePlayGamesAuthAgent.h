#pragma once
// The game-service sign-in agent. No game-service platform is reachable on this machine: the
// player is the one the run names ("--device games-player=ID"; none: nobody signed in). A
// sign-in takes one frame (the platform's dialog) and succeeds only with a player.
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::gameservices {

enum class GooglePlayGamesAuthStatus : int { Success = 0, Canceled = 1, InternalError = 2, Failed = 3 };

class GooglePlayGamesAuthAgent {
 public:
  static GooglePlayGamesAuthAgent& Instance();

  // Whether a game-service player is signed in.
  bool IsSignedIn() const { return !_playerId.empty(); }
  const std::string& PlayerId() const { return _playerId; }
  // The server auth code the platform hands out for the player ("" without one).
  std::string ServerAuthCode() const;
  engine::Task<GooglePlayGamesAuthStatus> ManualAuthenticateAsync();
  // The start's silent sign-in: the player the device has, if any.
  engine::Task<GooglePlayGamesAuthStatus> AuthenticateAsync();
  // How many sign-ins were asked for since the start.
  int ManualAuthenticateCount() const { return _attempts; }
  // The device's player ("" for none).
  void SetPlayer(std::string playerId) { _playerId = std::move(playerId); }
  void Reset();

 private:
  std::string _playerId;
  int _attempts = 0;
};

}  // namespace mavo::sdk::framework::gameservices
