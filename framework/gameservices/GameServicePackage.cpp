#include "framework/gameservices/GameServicePackage.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/log/Log.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "game_service";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS achievements ("
    "key TEXT PRIMARY KEY,plid TEXT NOT NULL DEFAULT '',uid TEXT NOT NULL DEFAULT '',"
    "pvd TEXT NOT NULL DEFAULT '',aid TEXT NOT NULL DEFAULT '',pfm TEXT NOT NULL DEFAULT '',"
    "ttl TEXT NOT NULL DEFAULT '',des TEXT NOT NULL DEFAULT '',typ INTEGER NOT NULL DEFAULT 0,"
    "hid INTEGER NOT NULL DEFAULT 0,pts INTEGER NOT NULL DEFAULT 0,prog INTEGER NOT NULL DEFAULT 0,"
    "tgt INTEGER NOT NULL DEFAULT 1,ulk INTEGER NOT NULL DEFAULT 0,syn INTEGER NOT NULL DEFAULT 0,"
    "upd INTEGER NOT NULL DEFAULT 0,meta TEXT NOT NULL DEFAULT '');";

// Records of the device-local service before any game-service player is known.
std::string KeyFor(std::string_view achievementId) {
  return std::string(GameServicePackage::kLocalProviderId) + "/" + std::string(achievementId);
}

std::int64_t NowMs() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) return engine->GetClock().UtcNowMs();
  return 0;
}

std::shared_ptr<GameServicePackage>& Installed() {
  static std::shared_ptr<GameServicePackage> package;
  return package;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { Installed().reset(); });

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
    : _achievements(std::move(achievements)) {}

GameServicePackage::~GameServicePackage() = default;

std::shared_ptr<GameServicePackage> GameServicePackage::ObtainPackage() { return Installed(); }

void GameServicePackage::InstallPackage(std::shared_ptr<GameServicePackage> package) {
  Installed() = std::move(package);
}

bool GameServicePackage::IsConfigured(const Achievement& achievement) const {
  return std::any_of(_achievements.begin(), _achievements.end(),
                     [&](const Achievement* a) { return a->Id() == achievement.Id(); });
}

platform::sqlite::SqliteDatabase* GameServicePackage::Database() {
  const std::filesystem::path path = engine::Paths::PersistentDataPath() / kDatabaseFile;
  // The persistent folder is fixed at start; tests move it, and the store follows.
  if (_db && _dbPath == path) return _db.get();
  _db.reset();
  try {
    std::filesystem::create_directories(path.parent_path());
    auto db = std::make_unique<platform::sqlite::SqliteDatabase>(path);
    db->ExecFixed(kCreateTable);
    _db = std::move(db);
    _dbPath = path;
  } catch (const std::exception& e) {
    Log::E(std::string("achievement database cannot be opened: ") + e.what(), kTag);
  }
  return _db.get();
}

bool GameServicePackage::Store(const Achievement& achievement, int addProgress, bool unlock) {
  platform::sqlite::SqliteDatabase* db = Database();
  if (!db) return false;
  try {
    platform::sqlite::SqliteDatabase::Transaction transaction(*db);
    const std::string key = KeyFor(achievement.Id());
    int progress = 0;
    bool unlocked = false;
    {
      auto read = db->Prepare("SELECT prog, ulk FROM achievements WHERE key = ?1;");
      read.Bind(1, key);
      if (read.Step()) {
        progress = static_cast<int>(read.ColumnInt64(0));
        unlocked = read.ColumnInt64(1) != 0;
      }
    }
    const int target = achievement.Target();
    // A counted achievement never passes its target, so a long-lived counter cannot overflow.
    progress = unlock ? target : static_cast<int>(std::min<std::int64_t>(target, std::int64_t{progress} + addProgress));
    unlocked = unlocked || progress >= target;
    auto write = db->Prepare(
        "INSERT INTO achievements (key, pvd, aid, ttl, des, typ, prog, tgt, ulk, upd) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
        "ON CONFLICT(key) DO UPDATE SET prog = excluded.prog, tgt = excluded.tgt, ulk = excluded.ulk, "
        "upd = excluded.upd;");
    write.Bind(1, key)
        .Bind(2, kLocalProviderId)
        .Bind(3, achievement.Id())
        .Bind(4, achievement.DefaultTitle())
        .Bind(5, achievement.DefaultDescription())
        .Bind(6, static_cast<std::int64_t>(achievement.Type()))
        .Bind(7, std::int64_t{progress})
        .Bind(8, std::int64_t{target})
        .Bind(9, std::int64_t{unlocked ? 1 : 0})
        .Bind(10, NowMs());
    write.Step();
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    Log::E("achievement " + achievement.Id() + " not stored: " + e.what(), kTag);
    return false;
  }
}

engine::Task<bool> GameServicePackage::Increment(const Achievement& achievement, int step) {
  if (step < 1 || !IsConfigured(achievement)) return engine::FromResult(false);
  return engine::FromResult(Store(achievement, step, false));
}

engine::Task<bool> GameServicePackage::Unlock(const Achievement& achievement) {
  if (!IsConfigured(achievement)) return engine::FromResult(false);
  return engine::FromResult(Store(achievement, 0, true));
}

engine::Task<void> GameServicePackage::ShowUI() {
  int unlocked = 0;
  for (const Achievement* a : _achievements) {
    if (auto record = GetLocalRecord(a->Id()); record && record->unlocked) ++unlocked;
  }
  Log::I("achievements unlocked: " + std::to_string(unlocked) + " of " + std::to_string(_achievements.size()), kTag);
  return engine::CompletedTask();
}

bool GameServicePackage::IsGameServiceReady() { return Database() != nullptr; }

std::optional<GameServicePackage::LocalRecord> GameServicePackage::GetLocalRecord(std::string_view achievementId) {
  platform::sqlite::SqliteDatabase* db = Database();
  if (!db) return std::nullopt;
  try {
    auto read = db->Prepare("SELECT prog, tgt, ulk FROM achievements WHERE key = ?1;");
    read.Bind(1, KeyFor(achievementId));
    if (!read.Step()) return std::nullopt;
    return LocalRecord{static_cast<int>(read.ColumnInt64(0)), static_cast<int>(read.ColumnInt64(1)),
                       read.ColumnInt64(2) != 0};
  } catch (const std::exception& e) {
    Log::E("achievement " + std::string(achievementId) + " not read: " + e.what(), kTag);
    return std::nullopt;
  }
}

}  // namespace mavo::sdk::framework::gameservices
