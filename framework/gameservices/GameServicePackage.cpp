#include "framework/gameservices/GameServicePackage.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/SqliteTransaction.h"
#include "framework/gameservices/GameServiceDatabase.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "game_service";

// Records of the device-local service before any game-service player is known.
std::string KeyFor(std::string_view achievementId) {
  return std::string(GameServicePackage::kLocalProviderId) + "/" + std::string(achievementId);
}

std::int64_t NowMs() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) return engine->GetClock().UtcNowMs();
  return 0;
}

int64_t IntegerOf(const storage::QueryRow& row, const char* column) {
  const storage::NativeValue* value = row.Find(column);
  if (!value) return 0;
  if (const int64_t* wide = value->If<int64_t>()) return *wide;
  if (const int32_t* narrow = value->If<int32_t>()) return *narrow;
  return 0;
}

std::shared_ptr<GameServicePackage>& Installed() {
  static std::shared_ptr<GameServicePackage> package;
  return package;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { Installed().reset(); });

// One operation's turn on the database: taken in the order asked for, given back however the
// operation ends.
class Turn {
 public:
  explicit Turn(std::shared_ptr<GameServiceDatabase> db) : _db(std::move(db)) {}
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn() { _db->Gate().Release(); }

 private:
  std::shared_ptr<GameServiceDatabase> _db;
};

// Opens the database on first use; false (logged) when it cannot.
engine::Task<bool> EnsureOpen(std::shared_ptr<GameServiceDatabase> db) {
  if (db->GetDatabase()) co_return true;
  std::exception_ptr error;
  try {
    co_await db->InitDatabase();
  } catch (...) {
    error = std::current_exception();
  }
  if (!error && db->GetDatabase()) co_return true;
  Log::E("achievement database cannot be opened: " + engine::DescribeException(error), kTag);
  co_return false;
}

struct StoredCount {
  int64_t progress = 0;
  bool unlocked = false;
};

// The achievement is a copy: the coroutine may resume after the caller's reference is gone.
engine::Task<bool> Store(Achievement achievement, int addProgress, bool unlock) {
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  co_await db->Gate().WaitAsync();
  Turn turn(db);
  if (!co_await EnsureOpen(db)) co_return false;
  const std::string key = KeyFor(achievement.Id());
  const int target = achievement.Target();
  std::function<engine::Task<bool>(storage::SqliteTransaction&)> write =
      [&achievement, key, target, addProgress, unlock](storage::SqliteTransaction& txn) -> engine::Task<bool> {
    const storage::QueryResult rows = co_await storage::detail::Inline(txn.Query(
        GameServiceDatabase::TableName, {.columns = {"prog", "ulk"}, .where = "key = ?", .whereArgs = {key}}));
    StoredCount stored;
    if (!rows.empty()) stored = {IntegerOf(rows[0], "prog"), IntegerOf(rows[0], "ulk") != 0};
    // A counted achievement never passes its target, so a long-lived counter cannot overflow.
    const int progress = unlock ? target : static_cast<int>(std::min<int64_t>(target, stored.progress + addProgress));
    const bool unlocked = stored.unlocked || progress >= target;
    co_await storage::detail::Inline(txn.RawInsert(
        "INSERT INTO achievements (key, pvd, aid, ttl, des, typ, prog, tgt, ulk, upd) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(key) DO UPDATE SET prog = excluded.prog, tgt = excluded.tgt, ulk = excluded.ulk, "
        "upd = excluded.upd",
        {key, GameServicePackage::kLocalProviderId, achievement.Id(), achievement.DefaultTitle(),
         achievement.DefaultDescription(), static_cast<int64_t>(achievement.Type()), int64_t{progress},
         int64_t{target}, int64_t{unlocked ? 1 : 0}, NowMs()}));
    co_return true;
  };
  std::exception_ptr error;
  try {
    co_return co_await db->RunInTransaction<bool>(write);
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievement " + achievement.Id() + " not stored: " + engine::DescribeException(error), kTag);
  co_return false;
}

}  // namespace

GameServicePackage::Builder& GameServicePackage::Builder::UseLocalAchievements(
    const std::vector<const Achievement*>& achievements) {
  _achievements.clear();
  for (const Achievement* a : achievements)
    if (a) _achievements.push_back(a);
  return *this;
}

std::shared_ptr<GameServicePackage> GameServicePackage::Builder::Build() const {
  return std::shared_ptr<GameServicePackage>(new GameServicePackage(_achievements));
}

GameServicePackage::GameServicePackage(std::vector<const Achievement*> achievements)
    : MavoPackage(kPackageName, {}, 0), _achievements(std::move(achievements)) {}

GameServicePackage::~GameServicePackage() = default;

engine::Task<void> GameServicePackage::Initialize() {
  InstallPackage(std::static_pointer_cast<GameServicePackage>(shared_from_this()));
  return engine::CompletedTask();
}

std::shared_ptr<GameServicePackage> GameServicePackage::ObtainPackage() { return Installed(); }

void GameServicePackage::InstallPackage(std::shared_ptr<GameServicePackage> package) {
  Installed() = std::move(package);
}

bool GameServicePackage::IsConfigured(const Achievement& achievement) const {
  return std::any_of(_achievements.begin(), _achievements.end(),
                     [&](const Achievement* a) { return a->Id() == achievement.Id(); });
}

engine::Task<bool> GameServicePackage::Increment(const Achievement& achievement, int step) {
  if (step < 1 || !IsConfigured(achievement)) return engine::FromResult(false);
  return Store(achievement, step, false);
}

engine::Task<bool> GameServicePackage::Unlock(const Achievement& achievement) {
  if (!IsConfigured(achievement)) return engine::FromResult(false);
  return Store(achievement, 0, true);
}

engine::Task<void> GameServicePackage::ShowUI() {
  const std::vector<const Achievement*> achievements = _achievements;
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  co_await db->Gate().WaitAsync();
  Turn turn(db);
  if (!co_await EnsureOpen(db)) co_return;
  std::exception_ptr error;
  try {
    const storage::QueryResult rows =
        co_await db->GetDatabase()->Query(GameServiceDatabase::TableName, {.columns = {"key"}, .where = "ulk != 0"});
    std::vector<std::string> unlockedKeys;
    for (const storage::QueryRow& row : rows) unlockedKeys.push_back(row.Find("key")->ToText());
    const auto unlocked = std::count_if(achievements.begin(), achievements.end(), [&](const Achievement* a) {
      return std::find(unlockedKeys.begin(), unlockedKeys.end(), KeyFor(a->Id())) != unlockedKeys.end();
    });
    Log::I("achievements unlocked: " + std::to_string(unlocked) + " of " + std::to_string(achievements.size()), kTag);
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievements not read: " + engine::DescribeException(error), kTag);
}

bool GameServicePackage::IsGameServiceReady() { return GameServiceDatabase::Instance()->GetDatabase() != nullptr; }

engine::Task<std::optional<GameServicePackage::LocalRecord>> GameServicePackage::GetLocalRecord(std::string achievementId) {
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  co_await db->Gate().WaitAsync();
  Turn turn(db);
  if (!co_await EnsureOpen(db)) co_return std::nullopt;
  std::exception_ptr error;
  try {
    const storage::QueryResult rows = co_await db->GetDatabase()->Query(
        GameServiceDatabase::TableName,
        {.columns = {"prog", "tgt", "ulk"}, .where = "key = ?", .whereArgs = {KeyFor(achievementId)}});
    if (rows.empty()) co_return std::nullopt;
    co_return LocalRecord{static_cast<int>(IntegerOf(rows[0], "prog")), static_cast<int>(IntegerOf(rows[0], "tgt")),
                          IntegerOf(rows[0], "ulk") != 0};
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievement " + achievementId + " not read: " + engine::DescribeException(error), kTag);
  co_return std::nullopt;
}

}  // namespace mavo::sdk::framework::gameservices
