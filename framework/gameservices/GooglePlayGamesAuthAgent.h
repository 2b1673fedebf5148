#pragma once
// The one object through which the game signs the player in to the device's games service
// (platform/gamesservice) and learns who the player is:
// - the start's silent sign-in (EnsureAuthenticatedAsync): at most once per process however many
//   callers ask, two attempts of at most 60 s of real time each, the second only after an
//   internal error;
// - the sign-in the player asks for (ManualAuthenticateAsync), also bounded by 60 s;
// - the signed-in player's id and name, and a server auth code (bounded by 30 s) that is never
//   logged;
// - LoginSucceeded: the player's id and name one frame after each successful sign-in; a new
//   subscriber gets the latest at once.
// The flags follow the latest answer of any sign-in, also one that arrives after its time-out,
// and may be written from the service's threads.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices {

enum class GooglePlayGamesAuthStatus : int { Success = 0, Canceled = 1, InternalError = 2, Failed = 3 };

struct GooglePlayGamesAuthPayload {
  std::string PlayerId;
  std::string PlayerName;
  bool operator==(const GooglePlayGamesAuthPayload&) const = default;
};

class GooglePlayGamesAuthAgent {
 public:
  static constexpr int kAttempts = 2;
  static constexpr int kSignInTimeoutSeconds = 60;
  static constexpr int kServerAuthCodeTimeoutSeconds = 30;

  static GooglePlayGamesAuthAgent& Instance();

  bool IsAuthenticated() const { return _isAuthenticated.load(); }
  platform::gamesservice::SignInStatus LastSignInStatus() const { return _lastSignInStatus.load(); }
  engine::Observable<std::optional<GooglePlayGamesAuthPayload>> LoginSucceeded() const;
  void SetDebugLogEnabled(bool enabled);

  // The start's sign-in: true when a player is signed in. Every caller gets the first one's task.
  engine::Task<bool> EnsureAuthenticatedAsync();
  engine::Task<GooglePlayGamesAuthStatus> ManualAuthenticateAsync();
  // InvalidOperationError "User is not authenticated." / "Could not retrieve player data.".
  engine::Task<GooglePlayGamesAuthPayload> FetchAuthPayloadAsync();
  // InvalidOperationError "User is not authenticated." / "Could not retrieve server auth code.".
  engine::Task<std::string> RequestServerAuthCodeAsync();

  static GooglePlayGamesAuthStatus MapStatus(platform::gamesservice::SignInStatus status);

  // How many sign-ins the player was asked for since the start (tests).
  int ManualAuthenticateCount() const { return _manualCount.load(); }
  // The device's player signed in as by a successful sign-in ("" signs nobody in), until the
  // next reset (tests).
  void SetPlayer(std::string playerId);
  // Back to the process's start: no start-up sign-in, nobody signed in, no payload; whoever
  // waits for the start's sign-in is released with a cancellation.
  void Reset();

 private:
  void UpdateAuthState(platform::gamesservice::SignInStatus status);
  engine::Task<bool> EnsureAuthenticatedCoreAsync();
  static engine::Task<void> EnsureAuthenticatedOnceAsync(engine::TaskCompletionSource<bool> completion);
  engine::Task<void> PublishLoginSuccessAsync();

  std::mutex _ensureLock;
  std::optional<engine::TaskCompletionSource<bool>> _ensureCompletion;
  engine::BehaviorSubject<std::optional<GooglePlayGamesAuthPayload>> _loginSucceeded{std::nullopt};
  std::atomic<bool> _isAuthenticated{false};
  std::atomic<platform::gamesservice::SignInStatus> _lastSignInStatus{platform::gamesservice::SignInStatus::Canceled};
  std::atomic<int> _manualCount{0};
};

}  // namespace mavo::sdk::framework::gameservices
