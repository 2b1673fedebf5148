/*
 * Turns property keys and values into table rows and back, over a shared SQLite database. Writes
 * build their rows with Row, which seals the value; reads run each row through EntityOf,
 * PropertyKey::From and PropertyProtection::Reveal, and a row that fails one of these steps drops
 * out of the result without failing the call. Work that must be atomic runs its statements on the
 * transaction handed to its action. Each method copies the database pointer into its coroutine
 * frame before its first await and uses only locals afterwards, so a pending call keeps the
 * database alive.
 */
#include "framework/core/storage/SqlitePropertyStorage.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "framework/core/log/Log.h"
#include "framework/core/storage/PropertyProtection.h"
#include "framework/core/storage/PropertyTable.h"
#include "framework/core/storage/SqliteDatabase.h"
#include "framework/core/utils/TimeUtil.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "AppPropertyStorage";
// Each key takes one bound argument and SQLite limits how many a statement may have, so longer key
// lists are split.
constexpr std::size_t kKeysPerQuery = 500;

// REPLACE drops the old row as a whole, so every column is given here, not only the changed ones.
// The timestamp is taken when the row is built, which in a batch is before the transaction begins.
ContentValues Row(const PropertyKey& key, const std::string& value) {
  return {{PropertyTable::Key, key.Key()},
          {PropertyTable::Value, PropertyProtection::Seal(key, value)},
          {PropertyTable::Group, key.Group()},
          {PropertyTable::Usage, static_cast<int32_t>(key.Usage())},
          {PropertyTable::Tag, key.Tag()},
          {PropertyTable::Scope, static_cast<int32_t>(key.Scope())},
          {PropertyTable::UpdatedAt, TimeUtil::GetCurrentTimeStamp()}};
}

// An empty optional means the row is unreadable, not that the column is empty: a missing or null
// column gives "" unless it is required, while a value of another type is always rejected.
std::optional<std::string> TextOf(const QueryRow& row, const char* column, bool required) {
  const NativeValue* value = row.Find(column);
  if (!value || value->IsNull()) {
    if (required) return std::nullopt;
    return std::string();
  }
  if (const std::string* text = value->If<std::string>()) return *text;
  return std::nullopt;
}

// Small numbers may arrive as 32-bit and large ones as 64-bit, so both are accepted and widened.
// Missing or null counts as 0; any other type makes the row unreadable.
std::optional<int64_t> IntegerOf(const QueryRow& row, const char* column) {
  const NativeValue* value = row.Find(column);
  if (!value || value->IsNull()) return int64_t{0};
  if (const int64_t* wide = value->If<int64_t>()) return *wide;
  if (const int32_t* narrow = value->If<int32_t>()) return *narrow;
  return std::nullopt;
}

// One unreadable column rejects the whole row. Only the key must be present; a row with nothing
// but a key becomes an entity with empty texts and zeros.
std::optional<PropertyEntity> EntityOf(const QueryRow& row) {
  auto k = TextOf(row, PropertyTable::Key, true);
  auto v = TextOf(row, PropertyTable::Value, false);
  auto g = TextOf(row, PropertyTable::Group, false);
  auto t = TextOf(row, PropertyTable::Tag, false);
  auto u = IntegerOf(row, PropertyTable::Usage);
  auto s = IntegerOf(row, PropertyTable::Scope);
  auto upt = IntegerOf(row, PropertyTable::UpdatedAt);
  if (!k || !v || !g || !t || !u || !s || !upt) return std::nullopt;
  return PropertyEntity{std::move(*k), std::move(*v), std::move(*g), static_cast<int32_t>(*u), std::move(*t),
                        static_cast<int32_t>(*s), *upt};
}

// Logs the row's position and column names but no values, which keeps property contents out of the
// log.
void WarnRow(std::size_t index, const QueryRow& row) {
  std::string columns;
  for (const std::string& column : row.Columns()) {
    if (!columns.empty()) columns += ",";
    columns += column;
  }
  Log::W("[SqlitePropertyStorage] property row conversion failed. index=" + std::to_string(index) + ", columns=" + columns,
         kTag);
}

// Each readable row as a key and its value (opened when protected).
template <class F>
void ForEachProperty(const QueryResult& rows, F&& each) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QueryRow row = rows[i];
    std::optional<PropertyEntity> entity = EntityOf(row);
    std::optional<PropertyKey> key;
    if (entity) {
      // From may throw for an entity it does not accept; catching it here limits the damage to
      // this row, and the empty key then leads to the warning below.
      try {
        key = PropertyKey::From(*entity);
      } catch (const std::exception&) {
      }
    }
    if (!key) {
      WarnRow(i, row);
      continue;
    }
    // The stored text is moved out here, so the entity passed on must not be read for its value;
    // its other fields are still intact. When Reveal gives nothing, the row is skipped.
    std::optional<std::string> value = PropertyProtection::Reveal(*key, std::move(entity->v));
    if (value) each(*key, std::move(*value), *entity);
  }
}

PropertyBundle BundleOf(const QueryResult& rows) {
  PropertyBundle::Map values;
  ForEachProperty(rows, [&](const PropertyKey& key, std::string value, const PropertyEntity&) {
    // Should two rows give equal keys, the later one wins.
    values.insert_or_assign(key, std::move(value));
  });
  return PropertyBundle(std::move(values));
}

std::optional<std::string> FirstValue(const QueryResult& rows) {
  std::optional<std::string> found;
  ForEachProperty(rows, [&](const PropertyKey&, std::string value, const PropertyEntity&) {
    // The loop visits every row, so the check keeps the first readable value from being
    // overwritten.
    if (!found) found = std::move(value);
  });
  return found;
}

QueryArgs WhereKey(const PropertyKey& key) { return {.where = "k = ?", .whereArgs = {key.Key()}}; }

}  // namespace

SqlitePropertyStorage::SqlitePropertyStorage(std::shared_ptr<SqliteDatabase> database) : _database(std::move(database)) {}

engine::Task<bool> SqlitePropertyStorage::SetProperty(PropertyKey key, std::string value) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const int64_t row =
      co_await detail::Inline(db->Insert(PropertyTable::TableName, Row(key, value), std::nullopt, ConflictAlgorithm::Replace));
  // RawInsert's contract uses 0 for "no row id", so any other id counts as written.
  co_return row != 0;
}

// Gives no value both when the key has no row and when its row cannot be read or opened.
engine::Task<std::optional<std::string>> SqlitePropertyStorage::GetProperty(PropertyKey key) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const QueryResult rows = co_await detail::Inline(db->Query(PropertyTable::TableName, WhereKey(key)));
  co_return FirstValue(rows);
}

engine::Task<std::string> SqlitePropertyStorage::GetOrCreateProperty(PropertyKey key, std::function<std::string()> ifAbsent) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  // Looked up and created in one transaction, so two first callers store one value.
  std::function<engine::Task<std::string>(SqliteTransaction&)> getOrCreate =
      [key, ifAbsent = std::move(ifAbsent)](SqliteTransaction& txn) -> engine::Task<std::string> {
    const QueryResult rows = co_await detail::Inline(txn.Query(PropertyTable::TableName, WhereKey(key)));
    // An existing row that cannot be read also counts as absent, so the new value below replaces
    // it.
    if (std::optional<std::string> found = FirstValue(rows)) co_return std::move(*found);
    // Without a factory the empty string is stored, and later calls find it like any other value.
    std::string created = ifAbsent ? ifAbsent() : std::string();
    co_await detail::Inline(txn.Insert(PropertyTable::TableName, Row(key, created), std::nullopt, ConflictAlgorithm::Replace));
    co_return created;
  };
  // The lambda's captures live in the function object, not in the coroutine it starts. Transaction
  // takes that object by value and holds it in its own frame until the action has finished.
  co_return co_await detail::Inline(db->Transaction<std::string>(getOrCreate));
}

engine::Task<PropertyBundle> SqlitePropertyStorage::GetProperties(std::vector<PropertyKey> keys) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  PropertyBundle::Map values;
  // With 1200 keys the ranges are 0 to 500, 500 to 1000 and 1000 to 1200; with no keys nothing is
  // queried. The batches share no transaction, so a write between two of them can show up in the
  // later one.
  for (std::size_t start = 0; start < keys.size(); start += kKeysPerQuery) {
    const std::size_t end = std::min(keys.size(), start + kKeysPerQuery);
    std::string where = "k IN (";
    NativeList arguments;
    // Placeholders and arguments grow in the same loop so that their counts match: three keys give
    // "k IN (?, ?, ?)" and three arguments.
    for (std::size_t i = start; i < end; ++i) {
      where += i == start ? "?" : ", ?";
      arguments.emplace_back(keys[i].Key());
    }
    where += ")";
    const QueryResult rows = co_await detail::Inline(
        db->Query(PropertyTable::TableName, {.where = std::move(where), .whereArgs = std::move(arguments)}));
    for (const auto& [key, value] : BundleOf(rows)) values.insert_or_assign(key, value);
  }
  co_return PropertyBundle(std::move(values));
}

engine::Task<bool> SqlitePropertyStorage::SetProperties(PropertyBundle values) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  std::vector<ContentValues> rows;
  rows.reserve(values.Count());
  // Rows are built and sealed before the transaction starts, so a failure here leaves nothing to
  // roll back.
  for (const auto& [key, value] : values) rows.push_back(Row(key, value));
  // Capturing by reference works because this coroutine's frame, which owns the rows, stays
  // suspended until the transaction has ended.
  std::function<engine::Task<bool>(SqliteTransaction&)> writeAll = [&rows](SqliteTransaction& txn) -> engine::Task<bool> {
    // Every insert is handed over before the first answer is awaited: the plug-in runs them in
    // order in this transaction, and the round trips overlap instead of adding up.
    std::vector<engine::Task<int64_t>> inserts;
    inserts.reserve(rows.size());
    for (ContentValues& row : rows) {
      // Moves the row out, so the action can run only once.
      inserts.push_back(txn.Insert(PropertyTable::TableName, std::move(row), std::nullopt, ConflictAlgorithm::Replace));
    }
    bool all = true;
    std::exception_ptr error;
    // Every insert is awaited even after one fails, so none is still pending when the transaction
    // ends. The first error is the one kept.
    for (engine::Task<int64_t>& insert : inserts) {
      try {
        // The await stands left of &&, so it still happens once the flag is false.
        all = co_await detail::Inline(std::move(insert)) != 0 && all;
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    // Rethrowing makes Transaction roll back all rows. An insert that merely answers 0 does not:
    // the others are committed and the result is false.
    if (error) std::rethrow_exception(error);
    co_return all;
  };
  co_return co_await detail::Inline(db->Transaction<bool>(writeAll));
}

engine::Task<PropertyBundle> SqlitePropertyStorage::GetPropertiesByTag(std::string tag) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const QueryResult rows =
      co_await detail::Inline(db->Query(PropertyTable::TableName, {.where = "t = ?", .whereArgs = {std::move(tag)}}));
  co_return BundleOf(rows);
}

engine::Task<PropertyBundle> SqlitePropertyStorage::GetPropertiesByUsage(PropertyUsage usage) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  // Bound as the same 32-bit number that Row writes, so the comparison matches.
  const QueryResult rows = co_await detail::Inline(
      db->Query(PropertyTable::TableName, {.where = "u = ?", .whereArgs = {static_cast<int32_t>(usage)}}));
  co_return BundleOf(rows);
}

// True only if a row was deleted. The value is not read, so a row that cannot be opened can still
// be removed.
engine::Task<bool> SqlitePropertyStorage::RemoveProperty(PropertyKey key) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const int32_t deleted = co_await detail::Inline(db->Delete(PropertyTable::TableName, "k = ?", {key.Key()}));
  co_return deleted > 0;
}

engine::Task<std::vector<PropertyKey>> SqlitePropertyStorage::RemoveAllWithTag(std::string tag) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  // The rows read are the rows deleted: both in one transaction.
  std::function<engine::Task<std::vector<PropertyKey>>(SqliteTransaction&)> removeAll =
      [tag](SqliteTransaction& txn) -> engine::Task<std::vector<PropertyKey>> {
    const QueryResult rows = co_await detail::Inline(txn.Query(PropertyTable::TableName, {.where = "t = ?", .whereArgs = {tag}}));
    // Deletes by tag, so rows that cannot be turned into keys go too; they are missing from the
    // returned list.
    co_await detail::Inline(txn.Delete(PropertyTable::TableName, "t = ?", {tag}));
    std::vector<PropertyKey> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const QueryRow row = rows[i];
      std::optional<PropertyEntity> entity = EntityOf(row);
      try {
        if (entity) {
          // The key is rebuilt without opening the value, so a removed property is reported even
          // if its value could not be revealed.
          keys.push_back(PropertyKey::From(*entity));
          continue;
        }
      } catch (const std::exception&) {
      }
      // Reached when EntityOf gave nothing or From threw; a converted row has already continued.
      WarnRow(i, row);
    }
    co_return keys;
  };
  co_return co_await detail::Inline(db->Transaction<std::vector<PropertyKey>>(removeAll));
}

engine::Task<PropertyBundle> SqlitePropertyStorage::LoadAllProperties() {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const QueryResult rows = co_await detail::Inline(db->RawQuery("SELECT * FROM properties"));
  co_return BundleOf(rows);
}

engine::Task<std::vector<PropertyStorageRecord>> SqlitePropertyStorage::LoadAllPropertyRecords() {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const QueryResult rows = co_await detail::Inline(db->RawQuery("SELECT * FROM properties"));
  std::vector<PropertyStorageRecord> records;
  // An upper bound, since skipped rows add no record.
  records.reserve(rows.size());
  ForEachProperty(rows, [&](const PropertyKey& key, std::string value, const PropertyEntity& entity) {
    // Reading the time is fine here: only the entity's value was moved out.
    records.push_back({key.Key(), std::move(value), entity.upt});
  });
  co_return records;
}

engine::Task<void> SqlitePropertyStorage::ClearProperties() {
  const std::shared_ptr<SqliteDatabase> db = _database;
  co_await detail::Inline(db->Execute("DELETE FROM properties"));
}

}  // namespace mavo::sdk::framework::storage
