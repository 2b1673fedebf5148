#include "framework/gameservices/GameServiceDatabase.h"

#include <mutex>
#include <system_error>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqliteTransaction.h"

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

std::mutex gMutex;
std::shared_ptr<GameServiceDatabase>& Held() {
  static std::shared_ptr<GameServiceDatabase> instance;
  return instance;
}

// Work still in flight keeps the old database (and its queue); the next test starts afresh.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  std::lock_guard lock(gMutex);
  Held().reset();
});

engine::Task<bool> CreateAchievementTable(storage::SqliteTransaction& transaction) {
  co_await storage::detail::Inline(transaction.Execute(kCreateTable));
  co_return true;
}

// The file of an earlier build, with its companions, into the new place; only while the new
// place is empty, so it happens once and never overwrites.
void MoveLegacyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(from, error) || std::filesystem::exists(to, error)) return;
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::rename(from, to);
  for (const char* suffix : {"-journal", "-shm", "-wal"}) {
    const std::filesystem::path companion = from.string() + suffix;
    if (std::filesystem::exists(companion, error)) std::filesystem::rename(companion, to.string() + suffix);
  }
  Log::I("Achievement database moved in from " + from.string(), kTag);
}

}  // namespace

std::shared_ptr<GameServiceDatabase> GameServiceDatabase::Instance() {
  std::lock_guard lock(gMutex);
  if (!Held()) Held() = std::make_shared<GameServiceDatabase>();
  return Held();
}

std::vector<storage::AppDatabase::TableCreator> GameServiceDatabase::TableCreators() const {
  return {&CreateAchievementTable};
}

std::filesystem::path GameServiceDatabase::GetDatabaseDir() const {
  return engine::Paths::PersistentDataPath() / storage::MavoDatabase::Folder;
}

engine::Task<void> GameServiceDatabase::InitDatabase() {
  const std::shared_ptr<AppDatabase> keep = shared_from_this();
  MoveLegacyFile(engine::Paths::PersistentDataPath() / LegacyFileName, GetDatabasePath());
  co_await storage::detail::Inline(AppDatabase::InitDatabase());
}

}  // namespace mavo::sdk::framework::gameservices
