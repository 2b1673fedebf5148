/*
 * Keeps achievement progress in one SQLite table, in rows keyed by a record id built from player
 * and achievement. Opening moves an earlier file into place, opens the database, then re-keys rows
 * whose key has the old local prefix; if that last step fails, the database is closed again.
 * Normal use reads or builds a record by key and saves it whole. MigrateLocalPlayerRecords hands
 * the local player's rows to a given player. Both rewrites run in a transaction and share one
 * merge rule, so two rows for the same achievement end up as one.
 */
#include "framework/gameservices/GameServiceDatabase.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqliteTransaction.h"
#include "framework/gameservices/AchievementTable.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GameServicePropertyKeys.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using storage::ConflictAlgorithm;
using storage::ContentValues;
using storage::NativeList;
using storage::QueryResult;
using storage::QueryRow;
using storage::SqliteTransaction;
using storage::detail::Inline;

constexpr const char* kTag = "GameServiceDatabase";
constexpr int32_t kDebug = 1;
constexpr const char* kSelectByKey = "SELECT * FROM achievements WHERE key = ?";
// The least-form keys as a range of the primary key: "local/" up to "local0" ('0' follows '/').
constexpr const char* kLeastFormEnd = "local0";
// Re-keys sent in one statement (three arguments each).
constexpr std::size_t kRekeyBatch = 200;

// Guards the shared pointer in Held, not the database it points to.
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

// Version 1 had the table without its indexes.
class AddIndexes : public storage::IMigration {
 public:
  engine::Task<int32_t> Migrate(SqliteTransaction& transaction) override {
    // IF NOT EXISTS lets the migration pass over a table that already has the indexes.
    co_await Inline(transaction.Execute("CREATE INDEX IF NOT EXISTS achievements_platform_idx ON achievements (pfm);"));
    co_await Inline(transaction.Execute("CREATE INDEX IF NOT EXISTS achievements_sync_state_idx ON achievements (syn);"));
    co_return 0;
  }
};

// The file of an earlier build, with its companions, into the new place; only while the new
// place is empty, so it happens once and never overwrites.
void MoveLegacyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  // The error_code overloads answer false instead of throwing, so a missing old file is the normal
  // way out.
  if (!std::filesystem::is_regular_file(from, error) || std::filesystem::exists(to, error)) return;
  // This and the renames throw on failure. That ends InitDatabase before a new database is opened,
  // so no fresh file takes the place and blocks the move at the next start.
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::rename(from, to);
  // SQLite finds a journal or write-ahead log by the database's file name, so these must take the
  // new name too; otherwise changes still held in the log would be lost.
  for (const char* suffix : {"-journal", "-shm", "-wal"}) {
    const std::filesystem::path companion = from.string() + suffix;
    if (std::filesystem::exists(companion, error)) std::filesystem::rename(companion, to.string() + suffix);
  }
  Log::I("Achievement database moved in from " + from.string(), kTag);
}

// A missing column and a NULL both read as empty text, which the migration treats as nothing to
// work with.
std::string TextOf(const QueryRow& row, const char* column) {
  const storage::NativeValue* value = row.Find(column);
  return value && !value->IsNull() ? value->ToText() : std::string();
}

std::vector<AchievementItem> Items(const QueryResult& rows) {
  std::vector<AchievementItem> items;
  items.reserve(rows.size());
  for (const QueryRow& row : rows) items.push_back(AchievementItem::FromRow(row));
  return items;
}

// The local record folded into the player's: the player's texts unless empty, the larger target,
// progress added up to it, and unlocked when either was or the target is reached, so a target
// that grew never takes an unlock back.
AchievementItem Merge(const AchievementItem& existing, const AchievementItem& local, const std::string& playerId) {
  auto either = [](const std::string& mine, const std::string& theirs) { return mine.empty() ? theirs : mine; };
  const int32_t target = std::max(existing.Target(), local.Target());
  // Added in 64 bits so that two large counts cannot overflow before the cap. With a target of 10,
  // 7 and 5 add up to 12 and are stored as 10, which also unlocks. If the player had finished 5 of
  // 5 and the local row has 2 of 10, the result is 7 of 10 and still unlocked.
  const int64_t sum = static_cast<int64_t>(existing.Progress()) + local.Progress();
  const auto progress = static_cast<int32_t>(std::min<int64_t>(target, sum));
  // Fields not named here keep the player's values. The sync states of both rows are dropped: the
  // combined count is LocalOnly whatever they were.
  return existing.CopyWith({.playerId = playerId,
                            .userId = either(existing.UserId(), local.UserId()),
                            .providerId = either(existing.ProviderId(), local.ProviderId()),
                            .platformId = either(existing.PlatformId(), local.PlatformId()),
                            .title = either(existing.Title(), local.Title()),
                            .description = either(existing.Description(), local.Description()),
                            .progress = progress,
                            .target = target,
                            .unlocked = existing.Unlocked() || local.Unlocked() || progress >= target,
                            .syncState = AchievementSyncState::LocalOnly,
                            .lastUpdatedAt = std::max(existing.LastUpdatedAt(), local.LastUpdatedAt()),
                            .metadataJson = either(existing.MetadataJson(), local.MetadataJson())});
}

// What a merge writes over the player's row; its key, achievement, kind, hidden flag and points stay.
ContentValues MergedColumns(const AchievementItem& merged) {
  // Has to cover every field that Merge sets; one left out would keep its old value in the table
  // while the migration's in-memory copy shows the new one.
  return {{"plid", merged.PlayerId()},
          {"uid", merged.UserId()},
          {"pvd", merged.ProviderId()},
          {"pfm", merged.PlatformId()},
          {"ttl", merged.Title()},
          {"des", merged.Description()},
          {"meta", merged.MetadataJson()},
          {"tgt", merged.Target()},
          {"prog", merged.Progress()},
          {"ulk", int32_t{merged.Unlocked() ? 1 : 0}},
          {"syn", static_cast<int32_t>(AchievementSyncState::LocalOnly)},
          {"upd", merged.LastUpdatedAt()}};
}

// A row as the log shows it, in the table's column order.
std::string FormatItem(const AchievementItem& item) {
  std::string text;
  for (const auto& [column, value] : item.ToRow()) {
    if (!text.empty()) text += ", ";
    text += column + "=" + value.ToText();
  }
  return text;
}

// Moves a row to a new key and to the player, when there is no other row to combine it with.
struct Rekey {
  std::string oldKey, newKey;
};
// Writes the finished merge over the row at newKey, then deletes the row at oldKey. The two keys
// must differ, or the delete would remove the merged row.
struct MergeInto {
  std::string newKey, oldKey;
  AchievementItem merged;
};
using MigrationStep = std::variant<Rekey, MergeInto>;

// Sends the steps in their order without waiting between them (the plug-in runs them in order in
// the transaction); a run of re-keys that do not touch one another's keys goes as one statement.
engine::Task<void> ApplySteps(SqliteTransaction& txn, const std::vector<MigrationStep>& steps, const std::string& playerId) {
  std::vector<engine::Task<int32_t>> sent;
  // Points into steps, as the views in runKeys do, so steps must not change while a run is being
  // gathered.
  std::vector<const Rekey*> run;
  std::unordered_set<std::string_view> runKeys;
  auto flush = [&] {
    if (run.empty()) return;
    // Two re-keys, a to b and c to d, become SET key = CASE key WHEN ? THEN ? WHEN ? THEN ? END,
    // plid = ? WHERE key IN (?, ?), with the arguments a, b, c, d, player, a, c. OR REPLACE drops
    // a row that already holds a new key instead of failing.
    std::string sql = "UPDATE OR REPLACE achievements SET key = CASE key";
    NativeList arguments;
    // Two arguments per step for CASE, one for IN, plus the player id. A full batch of 200 binds
    // 601, below the 999 that older SQLite builds allow by default.
    arguments.reserve(run.size() * 3 + 1);
    for (const Rekey* step : run) {
      sql += " WHEN ? THEN ?";
      arguments.emplace_back(step->oldKey);
      arguments.emplace_back(step->newKey);
    }
    // CASE has no ELSE and gives NULL for a key it does not list, so the IN list must name exactly
    // the same old keys to keep other rows untouched.
    sql += " END, plid = ? WHERE key IN (";
    arguments.emplace_back(playerId);
    for (std::size_t i = 0; i < run.size(); ++i) {
      sql += i ? ", ?" : "?";
      arguments.emplace_back(run[i]->oldKey);
    }
    sql += ")";
    sent.push_back(txn.RawUpdate(std::move(sql), std::move(arguments)));
    run.clear();
    runKeys.clear();
  };
  for (const MigrationStep& step : steps) {
    if (const Rekey* rekey = std::get_if<Rekey>(&step)) {
      // Within one statement each row is changed once, judged by its key beforehand. With a to b
      // followed by b to c in the same run, the row would stop at b; sent as two statements it
      // reaches c.
      if (run.size() == kRekeyBatch || runKeys.count(rekey->oldKey) || runKeys.count(rekey->newKey)) flush();
      // Added after the check, so a step whose old and new keys are equal does not clash with
      // itself.
      run.push_back(rekey);
      runKeys.insert(rekey->oldKey);
      runKeys.insert(rekey->newKey);
      continue;
    }
    // The re-keys gathered so far must go first, since one of them may create the very row this
    // merge updates.
    flush();
    const MergeInto& merge = std::get<MergeInto>(step);
    sent.push_back(txn.Update(AchievementTable::TableName, MergedColumns(merge.merged), "key = ?", {merge.newKey},
                              ConflictAlgorithm::Replace));
    sent.push_back(txn.Delete(AchievementTable::TableName, "key = ?", {merge.oldKey}));
  }
  flush();
  // Each statement is awaited even after one has failed, so none is left running on the
  // transaction when this returns. The first error is the one passed on, and it makes the whole
  // migration fail.
  std::exception_ptr error;
  for (engine::Task<int32_t>& statement : sent) {
    try {
      (void)co_await Inline(std::move(statement));
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace

std::shared_ptr<GameServiceDatabase> GameServiceDatabase::Instance() {
  std::lock_guard lock(gMutex);
  // Also makes a new database after a reset has emptied the pointer.
  if (!Held()) Held() = std::make_shared<GameServiceDatabase>();
  return Held();
}

std::vector<storage::AppDatabase::TableCreator> GameServiceDatabase::TableCreators() const {
  return {&AchievementTable::CreateTable};
}

std::vector<std::shared_ptr<storage::IMigration>> GameServiceDatabase::Migrations() const {
  return {std::make_shared<AddIndexes>()};
}

std::filesystem::path GameServiceDatabase::GetDatabaseDir() const {
  return engine::Paths::PersistentDataPath() / storage::MavoDatabase::Folder;
}

engine::Task<void> GameServiceDatabase::InitDatabase() {
  // A reset may drop the shared instance while this coroutine is suspended; the local share keeps
  // the object alive to the end. It requires the object to be owned by a shared_ptr, as Instance
  // makes it.
  const std::shared_ptr<AppDatabase> keep = shared_from_this();
  // Must come before the open, which creates the file at the new path; after that the old file
  // would no longer be moved.
  MoveLegacyFile(engine::Paths::PersistentDataPath() / LegacyFileName, GetDatabasePath());
  co_await Inline(AppDatabase::InitDatabase());
  // C++ does not allow co_await inside a catch handler, so the error is kept here and the closing
  // is done afterwards.
  std::exception_ptr error;
  try {
    co_await Inline(RekeyLeastFormRows());
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) co_return;
  // The rows were rolled back; an open database would count beside them from zero.
  Log::E("Achievement records of an earlier build not re-keyed; the database stays closed: " +
             engine::DescribeException(error),
         kTag);
  // This local share keeps the connection usable for Close after Forget. An error from Close is
  // swallowed, so the caller gets the re-keying error, which is the cause.
  if (const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase()) {
    Forget();
    try {
      co_await Inline(database->Close());
    } catch (...) {
    }
  }
  std::rethrow_exception(error);
}

engine::Task<void> GameServiceDatabase::RekeyLeastFormRows() {
  const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase();
  // A cheap probe, so that a start with nothing to re-key opens no transaction. The range takes in
  // a key such as "local/abc" but not "local0" or "localabc".
  const QueryResult any = co_await Inline(database->RawQuery(
      "SELECT key FROM achievements WHERE key >= ? AND key < ? LIMIT 1", {LeastFormKeyPrefix, kLeastFormEnd}));
  if (any.empty()) co_return;
  std::function<engine::Task<int32_t>(SqliteTransaction&)> rekey = [](SqliteTransaction& txn) -> engine::Task<int32_t> {
    const std::string local = GameServicePropertyKeys::LocalPlayerId;
    const QueryResult rows = co_await Inline(txn.RawQuery("SELECT * FROM achievements WHERE key >= ? AND key < ?",
                                                          {LeastFormKeyPrefix, kLeastFormEnd}));
    int32_t moved = 0;
    for (const QueryRow& row : rows) {
      const AchievementItem old = AchievementItem::FromRow(row);
      // Cuts the prefix off: "local/abc" gives the achievement id "abc".
      const std::string id = old.Key().substr(std::string_view(LeastFormKeyPrefix).size());
      // A key that is only the prefix names no achievement; its row stays as it is and is not
      // counted.
      if (id.empty()) continue;
      const std::string newKey = GameServicePropertyKeys::BuildRecordId(local, id);
      // Looked up inside the transaction for each row, so it also sees what earlier rounds of this
      // loop wrote.
      const QueryResult found = co_await Inline(txn.RawQuery(kSelectByKey, {newKey}));
      if (found.empty()) {
        // The id from the key is also written to aid, so that the column agrees with the new key.
        co_await Inline(txn.RawUpdate("UPDATE achievements SET key = ?, plid = ?, aid = ? WHERE key = ?",
                                      {newKey, local, id, old.Key()}));
      } else {
        // The row already under the new key takes the player's side of the merge, so its texts win
        // and the old row only fills gaps and adds progress.
        const AchievementItem merged = Merge(AchievementItem::FromRow(found[0]), old, local);
        co_await Inline(txn.Update(TableName, MergedColumns(merged), "key = ?", {newKey}, ConflictAlgorithm::Replace));
        co_await Inline(txn.Delete(TableName, "key = ?", {old.Key()}));
      }
      ++moved;
    }
    co_return moved;
  };
  const int32_t moved = co_await Inline(RunInTransaction<int32_t>(rekey));
  Log::I("Achievement records of an earlier build re-keyed: " + std::to_string(moved), kTag);
}

engine::Task<std::optional<AchievementItem>> GameServiceDatabase::GetAchievementByKey(std::string key) {
  const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase();
  // A closed database looks the same as a missing row here, whereas saving and loading throw.
  // GetOrCreateAchievementRecord can therefore still hand out a fresh record.
  if (!database) co_return std::nullopt;
  const QueryResult rows = co_await Inline(database->RawQuery(kSelectByKey, {key}));
  if (rows.empty()) co_return std::nullopt;
  co_return AchievementItem::FromRow(rows[0]);
}

// Returns the stored row unchanged if there is one, ignoring the other arguments. Otherwise it
// builds a record without writing it; the record reaches the table only when it is saved.
engine::Task<AchievementItem> GameServiceDatabase::GetOrCreateAchievementRecord(
    std::string playerId, std::string userId, std::string providerId, Achievement achievement,
    std::optional<ServiceBinding> binding, std::optional<int32_t> points, bool hidden) {
  const std::shared_ptr<AppDatabase> keep = shared_from_this();
  const std::string normalized = GameServicePropertyKeys::NormalizePlayerId(playerId);
  const std::string key = GameServicePropertyKeys::BuildRecordId(normalized, achievement.Id());
  if (std::optional<AchievementItem> stored = co_await Inline(GetAchievementByKey(key))) co_return *std::move(stored);
  // Without a binding, the platform id and metadata are empty; without points, the definition's
  // default is used.
  co_return AchievementItem::Create(key, normalized, std::move(userId), std::move(providerId), achievement.Id(),
                                    binding ? binding->RemoteId() : std::string(), achievement.DefaultTitle(),
                                    achievement.DefaultDescription(), achievement.Type(), hidden,
                                    points.value_or(achievement.DefaultPoints()), achievement.Target(),
                                    binding ? binding->MetadataJson() : std::string());
}

// Writes the whole row, replacing one with the same key. Nothing is merged, so an item read
// earlier overwrites changes saved since.
engine::Task<void> GameServiceDatabase::SaveAchievement(AchievementItem item) {
  const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase();
  if (!database) throw InvalidOperationError(NotInitializedMessage);
  (void)co_await Inline(database->Insert(TableName, item.ToRow(), std::nullopt, ConflictAlgorithm::Replace));
}

// Despite the name, it logs only when the database is closed, and then returns an empty text.
// Otherwise the row, or a message that it was not found, is returned for the caller to use.
engine::Task<std::string> GameServiceDatabase::LogAchievementRecordByKey(std::string key) {
  const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase();
  if (!database) {
    Log::D("[migrate]Achievement record row not available for key: " + key + " (db not initialized)", kTag);
    co_return std::string();
  }
  const QueryResult rows = co_await Inline(database->RawQuery(kSelectByKey, {key}));
  if (rows.empty()) co_return "Achievement record row not found for key: " + key;
  co_return FormatRow(rows[0]);
}

// Reads the table once, works out the steps against a copy in memory, then sends them together.
// The result is the number of local rows handed over, whether moved or merged.
engine::Task<int32_t> GameServiceDatabase::MigrateLocalPlayerRecords(std::string playerId) {
  const std::shared_ptr<AppDatabase> keep = shared_from_this();
  Log::D("[migrate]Migrate localPlayer records for playerId " + playerId, kTag);
  const std::string target = GameServicePropertyKeys::NormalizePlayerId(playerId);
  // An id that normalises to the local player has nothing to hand over. This comes before the
  // check for an open database, so that case does not throw.
  if (target == GameServicePropertyKeys::LocalPlayerId) co_return 0;
  if (!GetDatabase()) throw InvalidOperationError(NotInitializedMessage);
  // The captured target lives in the closure, not in the coroutine's own frame, so the closure
  // must outlast the run. This local does, because RunInTransaction is awaited below.
  std::function<engine::Task<int32_t>(SqliteTransaction&)> migrate =
      [target](SqliteTransaction& txn) -> engine::Task<int32_t> {
    const std::string local = GameServicePropertyKeys::LocalPlayerId;
    // All rows are read, not just the local ones, because the player's own rows are the ones to
    // merge into.
    const QueryResult rows = co_await Inline(txn.RawQuery("SELECT * FROM achievements"));
    const bool debug = Log::IsLoggable(kDebug);
    if (debug) Log::D("[migrate]Found " + std::to_string(rows.size()) + " achievement records to migrate.", kTag);
    // The rows as the steps so far leave them: the transaction holds the database, so the
    // snapshot and these steps are all there is.
    std::unordered_map<std::string, AchievementItem> current;
    current.reserve(rows.size());
    for (const QueryRow& row : rows) {
      AchievementItem item = AchievementItem::FromRow(row);
      // Copied first, because the item itself is moved away in the same call that needs its key.
      std::string key = item.Key();
      current.emplace(std::move(key), std::move(item));
    }
    std::vector<MigrationStep> steps;
    int32_t count = 0;
    for (const QueryRow& row : rows) {
      const std::string owner = TextOf(row, "plid");
      if (debug) Log::D("[migrate]Check current playerId : " + owner, kTag);
      // Rows of other players, and those already handed over, stay untouched, so running the
      // migration again finds nothing more to do for them.
      if (owner != local) continue;
      const std::string oldKey = TextOf(row, "key");
      if (debug) Log::D("[migrate]Check old key : " + oldKey, kTag);
      const std::string achievementId = TextOf(row, "aid");
      if (debug) Log::D("[migrate]Check achievementId : " + achievementId, kTag);
      // Without an old key the row cannot be addressed, and without an achievement id no new key
      // can be built. Such rows stay with the local player and are not counted.
      if (oldKey.empty() || achievementId.empty()) continue;
      const std::string newKey = GameServicePropertyKeys::BuildRecordId(target, achievementId);
      if (debug) Log::D("[migrate]Check new key : " + newKey, kTag);
      // Searches the working copy, not the original rows. If two local rows share an achievement,
      // the first moves to the new key and the second finds it there: 3 and 4 of 10 become 7, and
      // neither is lost.
      auto existing = current.find(newKey);
      // A local row already keyed for the player is only handed over, never merged with itself.
      if (existing == current.end() || newKey == oldKey) {
        if (debug) Log::D("[migrate]Update local achievement record for key: " + oldKey, kTag);
        if (auto moving = current.find(oldKey); moving != current.end()) {
          // Copied before the erase destroys the original. The erase must also precede the insert:
          // with equal keys, the reverse order would remove the row just placed.
          AchievementItem moved = moving->second.CopyWith({.key = newKey, .playerId = target});
          current.erase(moving);
          current.insert_or_assign(newKey, std::move(moved));
        }
        // When both keys are equal, the statement leaves the key alone and only sets plid.
        steps.push_back(Rekey{oldKey, newKey});
      } else {
        if (debug) Log::D("[migrate]Merging local achievement record into existing record for key: " + newKey, kTag);
        AchievementItem merged = Merge(existing->second, AchievementItem::FromRow(row), target);
        // Kept in the working copy so that another local row for this achievement adds to the
        // merged count and not to the old one.
        existing->second = merged;
        current.erase(oldKey);
        steps.push_back(MergeInto{newKey, oldKey, std::move(merged)});
      }
      ++count;
      if (debug) {
        const auto now = current.find(newKey);
        Log::D("[migrate]Achievement record row for key " + newKey + ": " +
                   (now == current.end() ? "Achievement record row not found for key: " + newKey : FormatItem(now->second)),
               kTag);
      }
    }
    // ApplySteps takes the steps by reference and its tasks use the transaction, so it has to
    // finish before this frame ends.
    co_await Inline(ApplySteps(txn, steps, target));
    co_return count;
  };
  co_return co_await Inline(RunInTransaction<int32_t>(migrate));
}

engine::Task<std::vector<AchievementItem>> GameServiceDatabase::LoadAchievements(std::string playerId) {
  const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase();
  if (!database) throw InvalidOperationError(NotInitializedMessage);
  const QueryResult rows = co_await Inline(database->RawQuery(
      "SELECT * FROM achievements WHERE plid = ?", {GameServicePropertyKeys::NormalizePlayerId(playerId)}));
  co_return Items(rows);
}

// Returns the rows of all players, including local ones not yet handed over, so one achievement
// can appear more than once.
engine::Task<std::vector<AchievementItem>> GameServiceDatabase::LoadAchievements() {
  const std::shared_ptr<storage::SqliteDatabase> database = GetDatabase();
  if (!database) throw InvalidOperationError(NotInitializedMessage);
  const QueryResult rows = co_await Inline(database->RawQuery("SELECT * FROM achievements"));
  co_return Items(rows);
}

}  // namespace mavo::sdk::framework::gameservices
