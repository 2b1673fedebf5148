#pragma once
// The game-service sign-in agent, over the device's games service (platform/gamesservice): the
// start's silent sign-in, the one the player asks for, and the signed-in player's id and server
// auth code.
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::gameservices {

enum class GooglePlayGamesAuthStatus : int { Success = 0, Canceled = 1, InternalError = 2, Failed = 3 };

class GooglePlayGamesAuthAgent {
 public:
  static GooglePlayGamesAuthAgent& Instance();

  // Whether a game-service player is signed in.
  bool IsSignedIn() const;
  const std::string& PlayerId() const;
  // The server auth code the platform hands out for the player ("" without one).
  std::string ServerAuthCode() const;
  engine::Task<GooglePlayGamesAuthStatus> ManualAuthenticateAsync();
  // The start's silent sign-in: the player the device has, if any.
  engine::Task<GooglePlayGamesAuthStatus> AuthenticateAsync();
  // How many sign-ins were asked for since the start.
  int ManualAuthenticateCount() const { return _attempts; }
  // The device's player ("" for none), until the next reset (tests).
  void SetPlayer(std::string playerId);
  void Reset();

 private:
  int _attempts = 0;
};

}  // namespace mavo::sdk::framework::gameservices
