/*
 * Keeps records in an SQLite table whose growing seq gives the upload order, along with a small
 * key/value table. Appending inserts a row and trims the oldest ones beyond the cap; a reader
 * takes a batch with Oldest and passes its last seq to RemoveThrough once the batch is done with.
 * Both paths adjust a row count held in memory, which is read again from the table when a write
 * throws. Read works apart from this state, through a database object of its own.
 */
#include "platform/mavoanalytics/UploadQueue.h"

#include <algorithm>
#include <random>

#include "platform/sqlite/SqliteDatabase.h"

namespace platform::mavoanalytics {
namespace {

namespace fs = std::filesystem;

// Builds 32 hex digits of 4 random bits each, 128 bits in all. The generator is per thread, so
// concurrent callers share no state and need no lock.
std::string RecordId() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[random() % 16];
  return id;
}

// Columns are taken by position, so this order must match the column list in kSelect.
QueuedRecord RowOf(const sqlite::SqliteStatement& row) {
  QueuedRecord record;
  record.seq = row.ColumnInt64(0);
  record.id = row.ColumnText(1);
  record.type = row.ColumnText(2);
  record.name = row.ColumnText(3);
  record.payload = row.ColumnText(4);
  record.priority = static_cast<int32_t>(row.ColumnInt64(5));
  record.timeMs = row.ColumnInt64(6);
  return record;
}

constexpr const char* kSelect = "SELECT seq, id, type, name, payload, priority, time_ms FROM records ORDER BY seq LIMIT ?";

std::size_t CountRows(sqlite::SqliteDatabase& db) {
  auto count = db.Prepare("SELECT COUNT(*) FROM records");
  count.Step();
  return static_cast<std::size_t>(count.ColumnInt64(0));
}

}  // namespace

UploadQueue::UploadQueue(const fs::path& dataFolder) {
  const fs::path folder = dataFolder / kFolderName;
  std::error_code code;
  fs::create_directories(folder, code);
  _db = sqlite::SqliteDatabase::OpenOrRebuild(folder / kFileName, "every event queued for upload");
  // AUTOINCREMENT keeps seq rising even after the table has been emptied; a plain integer key
  // would start again at 1 and upset the arithmetic in AppendOne.
  _db->ExecFixed(
      "CREATE TABLE IF NOT EXISTS records (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL, type TEXT NOT NULL,"
      " name TEXT NOT NULL, payload TEXT NOT NULL, priority INTEGER NOT NULL, time_ms INTEGER NOT NULL)");
  _db->ExecFixed("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  _count = CountRows(*_db);
}

void UploadQueue::Recount() noexcept {
  try {
    _count = CountRows(*_db);
  } catch (...) {
    // The write's own error is the one reported; the count stays as it was.
  }
}

// Defined here, where the SQLite types are complete, because the header only forward-declares what
// its unique_ptr members delete.
UploadQueue::~UploadQueue() = default;

std::size_t UploadQueue::Append(std::string_view type, std::string_view name, std::string_view payload,
                                int32_t priority, int64_t timeMs) {
  try {
    return AppendOne(type, name, payload, priority, timeMs);
  } catch (...) {
    Recount();  // the insert may have stood without its drop
    throw;
  }
}

// Does not repair the count when it throws; Append and AppendAll do that in their handlers.
std::size_t UploadQueue::AppendOne(std::string_view type, std::string_view name, std::string_view payload,
                                   int32_t priority, int64_t timeMs) {
  if (!_insert) {
    _insert = std::make_unique<sqlite::SqliteStatement>(
        _db->Prepare("INSERT INTO records (id, type, name, payload, priority, time_ms) VALUES (?, ?, ?, ?, ?, ?)"));
  }
  _insert->Reset();
  _insert->Bind(1, RecordId())
      .Bind(2, type)
      .Bind(3, name)
      .Bind(4, payload)
      .Bind(5, static_cast<int64_t>(priority))
      .Bind(6, timeMs)
      .Step();
  _insert->Reset();  // holds no bound texts between records
  ++_count;
  // The rowid is seq itself, since seq is the INTEGER PRIMARY KEY.
  const int64_t last = _db->LastInsertRowid();
  // Sequence numbers are dense, so the oldest kept is last - max + 1.
  const int64_t keepFrom = last - static_cast<int64_t>(kMaxRecords) + 1;
  // With last = 100000, keepFrom is 1 and nothing can be too old; with last = 100001 it is 2, so
  // seq 1 goes. If uploads already removed those rows, the delete matches none and 0 is returned.
  if (keepFrom <= 1) return 0;
  if (!_drop) _drop = std::make_unique<sqlite::SqliteStatement>(_db->Prepare("DELETE FROM records WHERE seq < ?"));
  _drop->Reset();
  _drop->Bind(1, keepFrom).Step();
  _drop->Reset();
  const auto dropped = static_cast<std::size_t>(_db->Changes());
  // The count is unsigned, so the subtraction is capped to keep it from wrapping below zero.
  _count -= std::min(dropped, _count);
  return dropped;
}

std::size_t UploadQueue::AppendAll(const std::vector<QueuedRecord>& records) {
  std::size_t dropped = 0;
  try {
    // Scoped inside the try, so its destructor has run before the handler counts the rows.
    sqlite::SqliteDatabase::Transaction transaction(*_db);
    for (const auto& record : records) {
      dropped += AppendOne(record.type, record.name, record.payload, record.priority, record.timeMs);
    }
    transaction.Commit();
  } catch (...) {
    Recount();  // rolled back, unless the failure was the commit's own
    throw;
  }
  return dropped;
}

std::vector<QueuedRecord> UploadQueue::Oldest(std::size_t limit) {
  std::vector<QueuedRecord> out;
  auto select = _db->Prepare(kSelect);
  select.Bind(1, static_cast<int64_t>(limit));
  while (select.Step()) out.push_back(RowOf(select));
  return out;
}

// Goes by seq rather than by number of rows: after a batch ending at seq 500, a record queued
// meanwhile as 501 stays.
void UploadQueue::RemoveThrough(int64_t seq) {
  _db->Prepare("DELETE FROM records WHERE seq <= ?").Bind(1, seq).Step();
  _count -= std::min(static_cast<std::size_t>(_db->Changes()), _count);
}

// A stored value is returned without calling make, so later calls, even after a restart, get the
// first one.
std::string UploadQueue::MetaOnce(std::string_view key, std::string (*make)()) {
  auto select = _db->Prepare("SELECT value FROM meta WHERE key = ?");
  select.Bind(1, key);
  if (select.Step()) return select.ColumnText(0);
  const std::string value = make();
  _db->Prepare("INSERT INTO meta (key, value) VALUES (?, ?)").Bind(1, key).Bind(2, value).Step();
  return value;
}

std::vector<QueuedRecord> UploadQueue::Read(const fs::path& dataFolder, std::size_t limit) {
  const fs::path file = dataFolder / kFolderName / kFileName;
  std::error_code code;
  // Returns early so that looking at a folder without a queue opens no database.
  if (!fs::is_regular_file(file, code)) return {};
  sqlite::SqliteDatabase db(file.string(), sqlite::SqliteDatabase::OpenOptions{true});
  std::vector<QueuedRecord> out;
  auto select = db.Prepare(kSelect);
  select.Bind(1, static_cast<int64_t>(limit));
  while (select.Step()) out.push_back(RowOf(select));
  return out;
}

}  // namespace platform::mavoanalytics
