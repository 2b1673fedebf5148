#include "platform/gamesservice/GamesService.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/storage/Paths.h"
#include "platform/gamesservice/GamesAchievements.h"
#include "platform/gamesservice/GamesScreens.h"
#include "platform/gamesservice/ServerAuthCode.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace platform::gamesservice {
namespace {

// How the automatic sign-in answers when nobody is signed in yet.
enum class AutoSignIn { Success, Canceled, Error, None };

// The run's account and sign-in; kept apart from the service so a reset of the process state keeps them.
struct RunSettings {
  std::string player;
  AutoSignIn automatic = AutoSignIn::Success;
  std::string codeKey;  // signs the server auth codes when set, so a backend elsewhere can check them
};
// A local static exists from its first use, so a setting can be stored here however early it
// arrives.
RunSettings& Run() {
  static RunSettings run;
  return run;
}

// The screens on the current engine; dropped (not destroyed) by a reset, whose engine may be gone.
struct Screens {
  engine::Ref<engine::GameObject> sheet;
  engine::Ref<engine::GameObject> page;
};
Screens& Shown() {
  static Screens screens;
  return screens;
}

// The pointer leads into the process-wide list and stays valid; an unknown id gives null.
const GamesAchievement* Find(const std::string& id) {
  for (const GamesAchievement& a : GamesAchievements())
    if (a.id == id) return &a;
  return nullptr;
}

// The answer once its frames have passed; held by the frame clock, so a stopped engine drops it.
engine::Task<void> AnswerAfter(int frames, std::function<void()> answer) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  answer();
}

std::string NewAuthCode(const std::string& playerId) {
  if (!Run().codeKey.empty()) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return SignServerAuthCode(Run().codeKey, playerId, std::chrono::duration_cast<std::chrono::seconds>(now).count());
  }
  std::random_device device;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string code = "4/";
  for (int i = 0; i < 40; ++i) code += kDigits[device() % 16];
  return code;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GamesService::Instance().Reset(); });

// "--device games-player=ID" and "--device games-auto=success|canceled|error|none": the games
// service's own keys, prefixed with its name like every stand-in's.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "games", {engine::DeviceSettings::Key{"player",
                                          [](std::string_view value, std::string& why) {
                                            // A refused value leaves the current player in place
                                            // and does not reset the service. An empty value
                                            // passes and stands for a device without an account.
                                            if (value.size() > GamesService::kMaxPlayerIdLength) {
                                              why = "a player id of at most 64 characters";
                                              return false;
                                            }
                                            // Stored before the reset, which copies the player
                                            // from Run into the service.
                                            Run().player = std::string(value);
                                            GamesService::Instance().Reset();
                                            return true;
                                          }},
              engine::DeviceSettings::Key{"code-key",
                                          [](std::string_view value, std::string& why) {
                                            std::string unread;
                                            std::string key = ReadServerAuthKey(std::string(value), &unread);
                                            if (key.empty()) {
                                              why = "a file holding the games service's key (" + unread + ")";
                                              return false;
                                            }
                                            Run().codeKey = std::move(key);
                                            return true;
                                          }},
              engine::DeviceSettings::Choice("auto", {"success", "canceled", "error", "none"},
                                             [](std::string_view value) {
                                               Run().automatic = value == "success"    ? AutoSignIn::Success
                                                                 : value == "canceled" ? AutoSignIn::Canceled
                                                                 : value == "error"    ? AutoSignIn::Error
                                                                                       : AutoSignIn::None;
                                               GamesService::Instance().Reset();
                                             })});

}  // namespace

GamesService& GamesService::Instance() {
  static GamesService service;
  return service;
}

// Returns the open database, or null when it cannot be opened, so callers have to test it. The
// connection is kept while the path stays the same; a changed data path closes it and opens the
// other file. A failure is not remembered, so the next call tries again.
sqlite::SqliteDatabase* GamesService::Store() const {
  const std::filesystem::path file = engine::Paths::PersistentDataPath() / "gamesservice" / "games.db";
  if (_store && _storePath == file.string()) return _store.get();
  _store.reset();
  try {
    std::filesystem::create_directories(file.parent_path());
    auto store = std::make_unique<sqlite::SqliteDatabase>(file);
    // Progress is keyed by player and achievement together, which keeps accounts apart. The ON
    // CONFLICT clauses further down rely on these primary keys to find the row to update.
    store->ExecFixed(
        "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', "
        "signed_in INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS progress (player TEXT NOT NULL, id TEXT NOT NULL, steps INTEGER NOT NULL "
        "DEFAULT 0, completed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (player, id));");
    // Kept only after the tables exist, so a failure while creating them leaves no half-prepared
    // store behind.
    _store = std::move(store);
    _storePath = file.string();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[GamesService] store not opened: ") + e.what());
  }
  return _store.get();
}

// Callers finish their changes before coming here, so the delivery mode affects when the callback
// learns of a result, not the result itself. A lost answer is held without being called until
// Reset drops it. In Worker mode the callback runs off the main thread and must post any work on
// the screens back.
void GamesService::Deliver(std::function<void()> answer) {
  switch (_delivery) {
    case Delivery::NextFrame: engine::Forget(AnswerAfter(1, std::move(answer))); return;
    case Delivery::Late: engine::Forget(AnswerAfter(_lateFrames, std::move(answer))); return;
    case Delivery::Lost: _lost.push_back(std::move(answer)); return;
    case Delivery::Worker: {
      engine::Engine& engine = engine::Engine::Current();
      engine.Workers().Post([answer = std::move(answer)] { answer(); }, engine.Awaited().Begin("games service answer"));
      return;
    }
  }
}

void GamesService::SetDelivery(Delivery delivery, int lateFrames) {
  _delivery = delivery;
  // Zero or less becomes one frame. Answers already on their way keep the count they started with.
  _lateFrames = std::max(1, lateFrames);
}

const std::string& GamesService::PlayerId() const {
  // The method returns a reference, so the signed-out case needs an empty string that outlives the
  // call.
  static const std::string nobody;
  return IsSignedIn() ? _playerId : nobody;
}

std::string GamesService::PlayerName() const {
  if (!IsSignedIn()) return {};
  // A name that was set is used even when it is empty; the one made from the id stands in only
  // when none was set.
  return _playerName ? *_playerName : "Player " + _playerId;
}

// Writes the account as signed in, adding its row or updating the name and flag of an existing
// one. Callers set _signedIn first, because PlayerName is empty for a signed-out player and that
// would be stored as the name. Without a store the sign-in holds in memory only.
void GamesService::RememberSignIn() {
  if (sqlite::SqliteDatabase* store = Store()) {
    store->Prepare("INSERT INTO players (id, name, signed_in) VALUES (?, ?, 1) "
                   "ON CONFLICT(id) DO UPDATE SET name = excluded.name, signed_in = 1")
        .Bind(1, _playerId)
        .Bind(2, PlayerName())
        .Step();
  }
}

// Signs in without showing a sheet. A current sign-in, or one stored for this player, succeeds
// whatever the automatic setting says: with "canceled" set and signed_in at 1 the answer is still
// Success. Otherwise the setting decides, and a device without an account cannot succeed.
void GamesService::Authenticate(std::function<void(SignInStatus)> done) {
  SignInStatus status = SignInStatus::Failed;
  bool remembered = false;
  if (!_playerId.empty() && !IsSignedIn()) {
    if (sqlite::SqliteDatabase* store = Store()) {
      auto query = store->Prepare("SELECT signed_in FROM players WHERE id = ?");
      query.Bind(1, _playerId);
      // A player without a row makes Step false, and the column is then not read.
      remembered = query.Step() && query.ColumnInt64(0) != 0;
    }
  }
  if (IsSignedIn() || remembered) {
    status = SignInStatus::Success;
  } else {
    switch (Run().automatic) {
      case AutoSignIn::Success: status = _playerId.empty() ? SignInStatus::Failed : SignInStatus::Success; break;
      case AutoSignIn::Canceled: status = SignInStatus::Canceled; break;
      case AutoSignIn::Error: status = SignInStatus::InternalError; break;
      case AutoSignIn::None: status = SignInStatus::Failed; break;
    }
  }
  if (status == SignInStatus::Success) {
    _signedIn = true;
    RememberSignIn();
  }
  // Without a callback the sign-in has still taken effect.
  if (done) Deliver([done = std::move(done), status] { done(status); });
}

void GamesService::ManualAuthenticate(std::function<void(SignInStatus)> done) {
  if (IsSignedIn()) {
    if (done) Deliver([done = std::move(done)] { done(SignInStatus::Success); });
    return;
  }
  // Callers that arrive while the sheet is open join the list and share its one answer. An empty
  // callback is queued too and skipped when the answers go out.
  _waiting.push_back(std::move(done));
  ShowSignInSheet();
}

void GamesService::ShowSignInSheet() {
  if (SignInSheetShowing()) return;
  Shown().sheet = engine::Ref<engine::GameObject>(BuildSignInSheet(_playerId));
  engine::Log::Info(std::string("[GamesService] sign-in sheet shown") + (_playerId.empty() ? " (no account)" : ""));
}

void GamesService::AnswerSignIn(bool signIn) {
  // A second answer, such as the back key after a button, finds no sheet and changes nothing.
  if (!SignInSheetShowing()) return;
  if (engine::GameObject* sheet = Shown().sheet.Get()) engine::Destroy(sheet);
  // Cleared at once so that the sheet no longer counts as showing and a new request can open
  // another.
  Shown().sheet = nullptr;
  SignInStatus status = SignInStatus::Failed;
  if (_playerId.empty()) {
    status = SignInStatus::Failed;  // nobody to sign in: the sheet only said so
  } else if (signIn) {
    _signedIn = true;
    RememberSignIn();
    status = SignInStatus::Success;
  } else {
    status = SignInStatus::Canceled;
  }
  engine::Log::Info(std::string("[GamesService] sign-in ") + (status == SignInStatus::Success ? "succeeded" : "not made"));
  // The list is emptied before the answers go out, so a callback that asks for sign-in again waits
  // for the next sheet and is not answered by this one.
  auto waiting = std::move(_waiting);
  _waiting.clear();
  for (auto& done : waiting)
    if (done) Deliver([done = std::move(done), status] { done(status); });
}

void GamesService::RequestServerSideAccess(bool, std::function<void(std::string)> done) {
  std::string code;
  if (IsSignedIn()) {
    code = NewAuthCode(_playerId);
    _issuedCodes[code] = _playerId;
  }
  if (done) Deliver([done = std::move(done), code = std::move(code)] { done(code); });
}

// Trades a code for its player id once. The entry is erased, so a second try gives the same empty
// string as an unknown code.
std::string GamesService::RedeemServerAuthCode(const std::string& code) {
  const auto it = _issuedCodes.find(code);
  if (it == _issuedCodes.end()) return {};
  // Taken out before the erase, which destroys the stored string.
  std::string player = std::move(it->second);
  _issuedCodes.erase(it);
  return player;
}

// Walks the fixed list rather than the table, so the result keeps the list's order, gives zero
// steps where nothing is stored and leaves out stored ids the list does not have. Ids in _missing
// are skipped as well.
std::vector<RemoteAchievement> GamesService::Progress() const {
  std::vector<RemoteAchievement> list;
  if (!IsSignedIn()) return list;
  std::map<std::string, std::pair<int, bool>> stored;
  if (sqlite::SqliteDatabase* store = Store()) {
    auto query = store->Prepare("SELECT id, steps, completed FROM progress WHERE player = ?");
    query.Bind(1, _playerId);
    while (query.Step())
      stored[query.ColumnText(0)] = {static_cast<int>(query.ColumnInt64(1)), query.ColumnInt64(2) != 0};
  }
  for (const GamesAchievement& a : GamesAchievements()) {
    if (_missing.count(a.id)) continue;
    const auto it = stored.find(a.id);
    RemoteAchievement r{a.id, 0, a.totalSteps, false};
    if (it != stored.end()) {
      // Holds stored steps to the present total, which matters when a total in the list is lowered
      // after steps were saved. The completed flag is taken as stored.
      r.currentSteps = std::clamp(it->second.first, 0, a.totalSteps);
      r.completed = it->second.second;
    }
    list.push_back(std::move(r));
  }
  return list;
}

void GamesService::LoadAchievements(std::function<void(std::optional<std::vector<RemoteAchievement>>)> done) {
  std::optional<std::vector<RemoteAchievement>> list;
  // Each load uses up one of these, signed in or not: with a value of 2, two loads answer without
  // a list and the third gives the real one. No list differs from an empty list.
  if (_emptyLoads > 0) {
    --_emptyLoads;
  } else if (IsSignedIn()) {
    list = Progress();
  }
  if (done) Deliver([done = std::move(done), list = std::move(list)] { done(list); });
}

bool GamesService::Knows(const std::string& id) const { return IsSignedIn() && Find(id) && !_missing.count(id); }

void GamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
  const GamesAchievement* achievement = Find(id);
  // Knows comes first because it fails for an unknown id, whose pointer is null and must not be
  // followed.
  bool ok = Knows(id) && achievement->incremental && steps > 0;
  if (ok) {
    if (sqlite::SqliteDatabase* store = Store()) {
      // ?3 is the steps to add and ?4 the total. With a total of 100, adding 60 stores 60 and
      // adding 50 more stores MIN(110, 100) = 100. The update's expressions read the row as it
      // was, so completed tests 60 + 50 against 100 and turns true. The OR keeps a finished
      // achievement finished.
      store->Prepare("INSERT INTO progress (player, id, steps, completed) VALUES (?1, ?2, MIN(?3, ?4), ?3 >= ?4) "
                     "ON CONFLICT(player, id) DO UPDATE SET steps = MIN(steps + ?3, ?4), "
                     "completed = completed OR steps + ?3 >= ?4")
          .Bind(1, _playerId)
          .Bind(2, id)
          .Bind(3, static_cast<std::int64_t>(steps))
          .Bind(4, static_cast<std::int64_t>(achievement->totalSteps))
          .Step();
      // Comes after the write, since the page is rebuilt from the stored progress.
      RefreshPage();
    } else {
      ok = false;
    }
  }
  if (done) Deliver([done = std::move(done), ok] { done(ok); });
}

void GamesService::UnlockAchievement(const std::string& id, std::function<void(bool)> done) {
  const GamesAchievement* achievement = Find(id);
  bool ok = Knows(id);
  if (ok) {
    if (sqlite::SqliteDatabase* store = Store()) {
      // Steps jump to the total, so an incremental achievement can be unlocked directly too.
      // Repeating the call writes the same values and succeeds again.
      store->Prepare("INSERT INTO progress (player, id, steps, completed) VALUES (?1, ?2, ?3, 1) "
                     "ON CONFLICT(player, id) DO UPDATE SET steps = ?3, completed = 1")
          .Bind(1, _playerId)
          .Bind(2, id)
          .Bind(3, static_cast<std::int64_t>(achievement->totalSteps))
          .Step();
      RefreshPage();
    } else {
      ok = false;
    }
  }
  if (done) Deliver([done = std::move(done), ok] { done(ok); });
}

void GamesService::ShowAchievements() {
  if (IsSignedIn()) {
    OpenPage();
    return;
  }
  // The answer may come on a worker thread (a test control): the page is drawn on the main one.
  ManualAuthenticate([this](SignInStatus status) {
    if (status == SignInStatus::Success) engine::PostToMain([this] { OpenPage(); });
  });
}

void GamesService::OpenPage() {
  if (AchievementsShowing()) return;
  std::vector<AchievementProgress> rows;
  // Ids in _missing are absent from Progress, yet the page lists them as locked because it walks
  // the fixed list itself.
  for (const RemoteAchievement& r : Progress()) rows.push_back({r.id, r.currentSteps, r.completed});
  Shown().page = engine::Ref<engine::GameObject>(BuildAchievementsPage(rows));
  engine::Log::Info("[GamesService] achievements page shown");
}

void GamesService::RefreshPage() {
  if (!AchievementsShowing()) return;
  // Closing has to come first: OpenPage returns early while a page is showing.
  CloseAchievements();
  OpenPage();
}

bool GamesService::SignInSheetShowing() const { return Shown().sheet.Get() != nullptr; }

bool GamesService::AchievementsShowing() const { return Shown().page.Get() != nullptr; }

void GamesService::CloseAchievements() {
  if (engine::GameObject* page = Shown().page.Get()) engine::Destroy(page);
  Shown().page = nullptr;
}

// Switches the account and signs it in without a sheet; an empty id means nobody is signed in. The
// name is dropped because it belonged to the previous player. Run keeps its own player, which the
// next Reset brings back.
void GamesService::SetPlayer(std::string playerId) {
  _playerId = std::move(playerId);
  _playerName.reset();
  _signedIn = !_playerId.empty();
  if (_signedIn) RememberSignIn();
}

std::string GamesService::IssueServerAuthCodeFor(const std::string& playerId) {
  if (playerId.empty()) return {};
  std::string code = NewAuthCode(playerId);
  _issuedCodes[code] = playerId;
  return code;
}

// Kept in memory; it reaches the players table the next time a sign-in is remembered.
void GamesService::SetPlayerName(std::string name) { _playerName = std::move(name); }

// Clears the stored flag too, or the next Authenticate would find it and sign the player back in
// whatever the automatic setting says. The id stays, so the sign-in sheet can still offer the
// account.
void GamesService::SignOut() {
  _signedIn = false;
  if (_playerId.empty()) return;
  if (sqlite::SqliteDatabase* store = Store())
    store->Prepare("UPDATE players SET signed_in = 0 WHERE id = ?").Bind(1, _playerId).Step();
}

void GamesService::Reset() {
  _playerId = Run().player;
  _playerName.reset();
  // Worked out from the run's settings alone. A sign-in stored in the database is looked at when
  // Authenticate is called.
  _signedIn = !_playerId.empty() && Run().automatic == AutoSignIn::Success;
  _debugLog = false;
  _delivery = Delivery::NextFrame;
  _lateFrames = 2;
  _emptyLoads = 0;
  _missing.clear();
  _issuedCodes.clear();
  // Callbacks still waiting for the sheet are dropped without an answer, as are the lost ones.
  _waiting.clear();
  _lost.clear();
  // Closes the database but leaves its file, so progress is there again when Store next opens it.
  _store.reset();
  _storePath.clear();
  Shown() = {};
}

}  // namespace platform::gamesservice
