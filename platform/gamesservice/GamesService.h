#pragma once
// Service header.
// The games service on the device, as the game-service sign-in and the achievements screen call
// it: its automatic sign-in at start, the sign-in the player asks for, the signed-in player's id,
// a server auth code for the maker's backend, and its achievements page. No games service is
// reachable on this machine: the device's games account is the one the run names
// ("--device games-player=ID"; none: the device has no account), signed in from the start unless
// "--device games-auto=" says how the automatic sign-in answers instead (success | canceled | error
// | none). The auth code is "dev-auth-<id>". Main thread; every answer comes in a later frame.
//
// The sign-in the player asks for draws the service's sign-in sheet over the game: "Sign in" or
// "Cancel" with an account, a message and "OK" without one. The achievements page lists the
// service's achievements (GamesAchievements) with their icons, progress and unlocked marks and
// closes by its close button or the back key; asked for while nobody is signed in, it shows the
// sign-in sheet first and follows a sign-in only.
//
// Test controls: SetPlayer, SignOut, and the sheet's and page's buttons by name; a reset brings
// back the run's account and sign-in.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::gamesservice {

// A sign-in's answer, as the games service gives it; Failed: nobody to sign in.
enum class SignInStatus { Success, InternalError, Canceled, Failed };

// One achievement's state as the page shows it, by the games service's achievement id.
struct AchievementProgress {
  std::string id;
  int currentSteps = 0;
  bool completed = false;
};

class GamesService {
 public:
  static constexpr std::size_t kMaxPlayerIdLength = 64;
  static constexpr const char* kSignInSheetName = "GamesSignInSheet";
  static constexpr const char* kAchievementsPageName = "GamesAchievementsPage";

  static GamesService& Instance();

  // `done` runs once, in a later frame: the automatic sign-in answers in the next one; the one the
  // player asks for once the sheet is answered (at once when already signed in).
  void Authenticate(std::function<void(SignInStatus)> done);
  void ManualAuthenticate(std::function<void(SignInStatus)> done);

  // Whether a player is signed in, and who ("" for nobody).
  bool IsSignedIn() const { return _signedIn && !_playerId.empty(); }
  const std::string& PlayerId() const;
  // "" without a signed-in player.
  std::string ServerAuthCode() const;

  // Draws the achievements page; an achievement missing from `progress` shows nothing counted.
  void ShowAchievements(std::vector<AchievementProgress> progress);
  bool SignInSheetShowing() const;
  bool AchievementsShowing() const;
  // The page's close button (and the back key).
  void CloseAchievements();
  // The sheet's buttons: "Sign in" (true) or "Cancel" / "OK" (false; also the back key).
  void AnswerSignIn(bool signIn);

  // The device's account, signed in ("" for none), until the next reset (tests).
  void SetPlayer(std::string playerId);
  // The device keeps its account but nobody is signed in to the games service.
  void SignOut() { _signedIn = false; }
  // Back to the run's account and sign-in (the process's start); the sheet and page are dropped.
  void Reset();

 private:
  void ShowSignInSheet();
  void OpenPage();

  std::string _playerId;
  bool _signedIn = false;
  std::vector<std::function<void(SignInStatus)>> _waiting;  // sign-ins the sheet answers
  std::vector<AchievementProgress> _progress;              // the page's rows
};

}  // namespace platform::gamesservice
