#pragma once
// Service header.
// The games service on the device, as the game-service sign-in and the achievements screen call
// it: its automatic sign-in at start, the sign-in the player asks for, the signed-in player's id
// and name, server auth codes for the maker's backend, the player's achievements (load, increment
// and unlock by the service's achievement id) and its achievements page. No games service is
// reachable on this machine: the device's games account is the one the run names
// ("--device games-player=ID"; none: the device has no account), signed in from the start unless
// "--device games-auto=" says how the automatic sign-in answers instead (success | canceled | error
// | none). A device that signed in before signs in silently whatever that says.
//
// What the service keeps lives in "gamesservice/games.db" of the persistent data folder: who signed
// in on this device and each player's steps and completed marks. Server auth codes are random
// and good for one redemption; with "--device games-code-key=FILE" they are signed with the key in
// FILE (ServerAuthCode.h), so a backend server holding that key checks them on its own. Calls are made on the main thread; every answer comes later: in the
// next frame, or as the test controls say (late, never, or on a worker thread).
//
// The sign-in the player asks for draws the service's sign-in sheet over the game: "Sign in" or
// "Cancel" with an account, a message and "OK" without one. The achievements page lists the
// service's achievements (GamesAchievements) with the signed-in player's progress and closes by
// its close button or the back key; asked for while nobody is signed in, it shows the sign-in
// sheet first and follows a sign-in only. An open page follows later changes of the progress.
//
// Test controls: SetPlayer, SetPlayerName, SignOut, IssueServerAuthCodeFor, SetDelivery,
// SetEmptyLoads, SetMissing, and the sheet's and page's buttons by name; a reset brings back the
// run's account and sign-in and drops every answer not yet given.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::sqlite {
class SqliteDatabase;
}

namespace platform::gamesservice {

// A sign-in's answer, as the games service gives it; Failed: nobody to sign in.
enum class SignInStatus { Success, InternalError, Canceled, Failed };

// One achievement's state as the page shows it, by the games service's achievement id.
struct AchievementProgress {
  std::string id;
  int currentSteps = 0;
  bool completed = false;
};

// One achievement of the signed-in player as a load delivers it.
struct RemoteAchievement {
  std::string id;
  int currentSteps = 0;
  int totalSteps = 1;
  bool completed = false;
};

// How later answers arrive: in the next frame, after `SetDelivery`'s frames, never (held until
// the reset), or on a worker thread.
enum class Delivery { NextFrame, Late, Lost, Worker };

class GamesService {
 public:
  static constexpr std::size_t kMaxPlayerIdLength = 64;
  static constexpr const char* kSignInSheetName = "GamesSignInSheet";
  static constexpr const char* kAchievementsPageName = "GamesAchievementsPage";
  static constexpr const char* kWebClientId = "spotdiff-games-web.local";

  static GamesService& Instance();

  // The automatic sign-in; the one the player asks for answers once the sheet is answered (at
  // once when already signed in).
  void Authenticate(std::function<void(SignInStatus)> done);
  void ManualAuthenticate(std::function<void(SignInStatus)> done);

  // Whether a player is signed in, and who ("" for nobody).
  bool IsSignedIn() const { return _signedIn && !_playerId.empty(); }
  const std::string& PlayerId() const;
  // The signed-in player's display name ("" for nobody).
  std::string PlayerName() const;
  // A fresh server auth code for the signed-in player ("" for nobody).
  void RequestServerSideAccess(bool forceRefreshToken, std::function<void(std::string)> done);
  // The player a code was issued for, once; "" for an unknown or used code (the backend's check).
  std::string RedeemServerAuthCode(const std::string& code);
  void SetDebugLogEnabled(bool enabled) { _debugLog = enabled; }
  bool DebugLogEnabled() const { return _debugLog; }

  // The signed-in player's achievements; none (nullopt) while nobody is signed in, and for the
  // loads SetEmptyLoads names.
  void LoadAchievements(std::function<void(std::optional<std::vector<RemoteAchievement>>)> done);
  // By the service's id; false for nobody signed in, an unknown or missing id, or an increment of
  // a one-step achievement. Steps stop at the total; a completed one stays completed.
  void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done);
  void UnlockAchievement(const std::string& id, std::function<void(bool)> done);
  // The signed-in player's stored progress, in the service's order.
  std::vector<RemoteAchievement> Progress() const;

  // Draws the achievements page with the signed-in player's progress.
  void ShowAchievements();
  bool SignInSheetShowing() const;
  bool AchievementsShowing() const;
  // The page's close button (and the back key).
  void CloseAchievements();
  // The sheet's buttons: "Sign in" (true) or "Cancel" / "OK" (false; also the back key).
  void AnswerSignIn(bool signIn);

  // The device's account, signed in ("" for none), until the next reset (tests).
  void SetPlayer(std::string playerId);
  // A server auth code for `playerId` as that player's sign-in on another device would carry it
  // (the service stands in for every device's).
  std::string IssueServerAuthCodeFor(const std::string& playerId);
  // The account's display name (its default: "Player <id>").
  void SetPlayerName(std::string name);
  // The device keeps its account but nobody is signed in, nor remembered as signed in.
  void SignOut();
  void SetDelivery(Delivery delivery, int lateFrames = 2);
  // The next `count` loads deliver no list.
  void SetEmptyLoads(int count) { _emptyLoads = count; }
  // The service does not know this id: loads leave it out and its increments and unlocks fail.
  void SetMissing(std::string id) { _missing.insert(std::move(id)); }
  // Back to the run's account and sign-in (the process's start); the sheet and page are dropped.
  void Reset();

 private:
  void ShowSignInSheet();
  void OpenPage();
  void RefreshPage();
  // Whether the service has a stored achievement under this id for the signed-in player to change.
  bool Knows(const std::string& id) const;
  // This device's store; null when it cannot be opened (logged).
  sqlite::SqliteDatabase* Store() const;
  void RememberSignIn();
  void Deliver(std::function<void()> answer);

  std::string _playerId;
  std::optional<std::string> _playerName;
  bool _signedIn = false;
  bool _debugLog = false;
  Delivery _delivery = Delivery::NextFrame;
  int _lateFrames = 2;
  int _emptyLoads = 0;
  std::set<std::string> _missing;
  std::map<std::string, std::string> _issuedCodes;  // code -> the player it was issued for
  std::vector<std::function<void(SignInStatus)>> _waiting;  // sign-ins the sheet answers
  std::vector<std::function<void()>> _lost;                  // answers never given, held until the reset
  mutable std::unique_ptr<sqlite::SqliteDatabase> _store;
  mutable std::string _storePath;
};

}  // namespace platform::gamesservice
