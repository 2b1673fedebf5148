#pragma once
// Service header.
// The games service on the device, as the game-service sign-in calls it: its automatic sign-in
// at start, the sign-in the player asks for, the signed-in player's id and a server auth code for
// the maker's backend. No games service is reachable on this machine: the player is the one the
// run names ("--device games-player=ID"; none: nobody is signed in), a sign-in answers in the
// next frame, a success only with a player, and the auth code is "dev-auth-<id>". Main thread.
//
// Test control: SetPlayer changes the player until the next reset, which brings back the run's.
#include <cstddef>
#include <functional>
#include <string>

namespace platform::gamesservice {

// A sign-in's answer, as the games service gives it; Failed: nobody to sign in.
enum class SignInStatus { Success, InternalError, Canceled, Failed };

class GamesService {
 public:
  static constexpr std::size_t kMaxPlayerIdLength = 64;

  static GamesService& Instance();

  // `done` runs once, in the next frame.
  void Authenticate(std::function<void(SignInStatus)> done);
  void ManualAuthenticate(std::function<void(SignInStatus)> done);

  // Whether a player is signed in on the device, and who ("" for nobody).
  bool IsSignedIn() const { return !_playerId.empty(); }
  const std::string& PlayerId() const { return _playerId; }
  // "" without a player.
  std::string ServerAuthCode() const;

  void SetPlayer(std::string playerId) { _playerId = std::move(playerId); }
  // Back to the run's player (the process's start).
  void Reset();

 private:
  void Answer(std::function<void(SignInStatus)> done);

  std::string _playerId;
};

}  // namespace platform::gamesservice
