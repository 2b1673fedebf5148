#include "framework/core/storage/SqlitePropertyStorage.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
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

using Cursor = PackedQueryResult::Cursor;
using Cell = PackedQueryResult::Cell;

// Where a packed answer holds the columns of a row (none for a column it lacks).
struct PropertyColumns {
  explicit PropertyColumns(const PackedQueryResult& rows)
      : k(rows.ColumnIndex(PropertyTable::Key)),
        v(rows.ColumnIndex(PropertyTable::Value)),
        g(rows.ColumnIndex(PropertyTable::Group)),
        u(rows.ColumnIndex(PropertyTable::Usage)),
        t(rows.ColumnIndex(PropertyTable::Tag)),
        s(rows.ColumnIndex(PropertyTable::Scope)),
        upt(rows.ColumnIndex(PropertyTable::UpdatedAt)) {}
  std::optional<std::size_t> k, v, g, u, t, s, upt;
};

// A text cell; a missing column or a null reads "" unless required. False for another type.
bool TextOf(const Cursor& row, std::optional<std::size_t> column, bool required, std::string_view& text) {
  const Cell::Kind kind = column ? row[*column].kind : Cell::Kind::Null;
  if (kind == Cell::Kind::Null) {
    text = {};
    return !required;
  }
  if (kind != Cell::Kind::Text) return false;
  text = row[*column].text;
  return true;
}

// An integer cell; a missing column or a null reads 0. False for another type.
bool IntegerOf(const Cursor& row, std::optional<std::size_t> column, int64_t& value) {
  const Cell::Kind kind = column ? row[*column].kind : Cell::Kind::Null;
  value = kind == Cell::Kind::Integer ? row[*column].integer : 0;
  return kind == Cell::Kind::Integer || kind == Cell::Kind::Null;
}

// The row's cells of one property, viewed in the answer.
struct RowView {
  std::string_view k, v, g, t;
  int64_t u = 0, s = 0, upt = 0;
};

// The row's key (and its cells), or none when a cell has another type or the key does not fit
// its group, usage or scope.
std::optional<PropertyKey> KeyOf(const Cursor& row, const PropertyColumns& columns, RowView& cells) {
  if (!TextOf(row, columns.k, true, cells.k) || !TextOf(row, columns.v, false, cells.v) ||
      !TextOf(row, columns.g, false, cells.g) || !TextOf(row, columns.t, false, cells.t) ||
      !IntegerOf(row, columns.u, cells.u) || !IntegerOf(row, columns.s, cells.s) ||
      !IntegerOf(row, columns.upt, cells.upt)) {
    return std::nullopt;
  }
  try {
    return PropertyKey::From(cells.k, cells.g, cells.t, static_cast<int32_t>(cells.u), static_cast<int32_t>(cells.s));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void WarnRow(std::size_t index, const PackedQueryResult& rows) {
  std::string columns;
  for (const std::string& column : rows.Columns()) {
    if (!columns.empty()) columns += ",";
    columns += column;
  }
  Log::W("[SqlitePropertyStorage] property row conversion failed. index=" + std::to_string(index) + ", columns=" + columns,
         kTag);
}

// Each readable row as a key, its value (opened when protected) and its time of writing.
template <class F>
void ForEachProperty(const PackedQueryResult& rows, F&& each) {
  const PropertyColumns columns(rows);
  RowView cells;
  for (Cursor row = rows.Rows(); row.Next();) {
    std::optional<PropertyKey> key = KeyOf(row, columns, cells);
    if (!key) {
      WarnRow(row.Index(), rows);
      continue;
    }
    std::optional<std::string> value = PropertyProtection::Reveal(*key, std::string(cells.v));
    if (value) each(std::move(*key), std::move(*value), cells.upt);
  }
}

// The order of the texts (their positions, equal texts in their order), sorted mostly on eight
// bytes held beside each position: the bytes after the prefix all texts share, read as one
// number, so most comparisons touch no text.
std::vector<std::size_t> SortedOrder(const std::vector<std::string_view>& texts) {
  std::size_t shared = texts.empty() ? 0 : texts[0].size();
  for (std::string_view text : texts) {
    shared = std::min(shared, text.size());
    shared = static_cast<std::size_t>(std::mismatch(text.begin(), text.begin() + shared, texts[0].begin()).first - text.begin());
  }
  struct Entry {
    uint64_t head;  // the next eight bytes, zero past the end: never out of the texts' order
    std::string_view rest;
    std::size_t position;
  };
  std::vector<Entry> entries;
  entries.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string_view rest = texts[i].substr(shared);
    uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) head = head << 8 | (b < rest.size() ? static_cast<unsigned char>(rest[b]) : 0u);
    entries.push_back({head, rest, i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    if (const int order = a.rest.compare(b.rest)) return order < 0;
    return a.position < b.position;
  });
  std::vector<std::size_t> order;
  order.reserve(entries.size());
  for (const Entry& entry : entries) order.push_back(entry.position);
  return order;
}

// Adds the readable rows to the values, a later row of a key over an earlier one. They go in in
// key order, each at the end of empty values: in the table's order each searched the tree, and
// those searches took most of a large load's time.
void AddAll(const PackedQueryResult& rows, PropertyBundle::Map& values) {
  std::vector<std::pair<PropertyKey, std::string>> entries;
  entries.reserve(rows.size());
  ForEachProperty(rows, [&](PropertyKey key, std::string value, int64_t) {
    entries.emplace_back(std::move(key), std::move(value));
  });
  std::vector<std::string_view> keys;
  keys.reserve(entries.size());
  for (const auto& [key, value] : entries) keys.push_back(key.Key());
  for (std::size_t i : SortedOrder(keys)) {
    values.insert_or_assign(values.end(), std::move(entries[i].first), std::move(entries[i].second));
  }
}

PropertyBundle BundleOf(const PackedQueryResult& rows) {
  PropertyBundle::Map values;
  AddAll(rows, values);
  return PropertyBundle(std::move(values));
}

std::optional<std::string> FirstValue(const PackedQueryResult& rows) {
  std::optional<std::string> found;
  ForEachProperty(rows, [&](const PropertyKey&, std::string value, int64_t) {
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

engine::Task<std::optional<std::string>> SqlitePropertyStorage::GetProperty(PropertyKey key) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const PackedQueryResult rows = co_await detail::Inline(db->QueryPacked(PropertyTable::TableName, WhereKey(key)));
  co_return FirstValue(rows);
}

engine::Task<std::string> SqlitePropertyStorage::GetOrCreateProperty(PropertyKey key, std::function<std::string()> ifAbsent) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  // Looked up and created in one transaction, so two first callers store one value.
  std::function<engine::Task<std::string>(SqliteTransaction&)> getOrCreate =
      [key, ifAbsent = std::move(ifAbsent)](SqliteTransaction& txn) -> engine::Task<std::string> {
    const PackedQueryResult rows = co_await detail::Inline(txn.QueryPacked(PropertyTable::TableName, WhereKey(key)));
    if (std::optional<std::string> found = FirstValue(rows)) co_return std::move(*found);
    std::string created = ifAbsent ? ifAbsent() : std::string();
    co_await detail::Inline(txn.Insert(PropertyTable::TableName, Row(key, created), std::nullopt, ConflictAlgorithm::Replace));
    co_return created;
  };
  co_return co_await detail::Inline(db->Transaction<std::string>(getOrCreate));
}

engine::Task<PropertyBundle> SqlitePropertyStorage::GetProperties(std::vector<PropertyKey> keys) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  PropertyBundle::Map values;
  for (std::size_t start = 0; start < keys.size(); start += kKeysPerQuery) {
    const std::size_t end = std::min(keys.size(), start + kKeysPerQuery);
    std::string where = "k IN (";
    NativeList arguments;
    for (std::size_t i = start; i < end; ++i) {
      where += i == start ? "?" : ", ?";
      arguments.emplace_back(keys[i].Key());
    }
    where += ")";
    const PackedQueryResult rows = co_await detail::Inline(
        db->QueryPacked(PropertyTable::TableName, {.where = std::move(where), .whereArgs = std::move(arguments)}));
    AddAll(rows, values);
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
  const PackedQueryResult rows =
      co_await detail::Inline(db->QueryPacked(PropertyTable::TableName, {.where = "t = ?", .whereArgs = {std::move(tag)}}));
  co_return BundleOf(rows);
}

engine::Task<PropertyBundle> SqlitePropertyStorage::GetPropertiesByUsage(PropertyUsage usage) {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const PackedQueryResult rows = co_await detail::Inline(
      db->QueryPacked(PropertyTable::TableName, {.where = "u = ?", .whereArgs = {static_cast<int32_t>(usage)}}));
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
    const PackedQueryResult rows =
        co_await detail::Inline(txn.QueryPacked(PropertyTable::TableName, {.where = "t = ?", .whereArgs = {tag}}));
    co_await detail::Inline(txn.Delete(PropertyTable::TableName, "t = ?", {tag}));
    std::vector<PropertyKey> keys;
    const PropertyColumns columns(rows);
    RowView cells;
    for (Cursor row = rows.Rows(); row.Next();) {
      if (std::optional<PropertyKey> key = KeyOf(row, columns, cells)) {
        keys.push_back(std::move(*key));
      } else {
        WarnRow(row.Index(), rows);
      }
    }
    co_return keys;
  };
  co_return co_await detail::Inline(db->Transaction<std::vector<PropertyKey>>(removeAll));
}

engine::Task<PropertyBundle> SqlitePropertyStorage::LoadAllProperties() {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const PackedQueryResult rows = co_await detail::Inline(db->RawQueryPacked("SELECT * FROM properties"));
  co_return BundleOf(rows);
}

engine::Task<std::vector<PropertyStorageRecord>> SqlitePropertyStorage::LoadAllPropertyRecords() {
  const std::shared_ptr<SqliteDatabase> db = _database;
  const PackedQueryResult rows = co_await detail::Inline(db->RawQueryPacked("SELECT * FROM properties"));
  std::vector<PropertyStorageRecord> records;
  records.reserve(rows.size());
  ForEachProperty(rows, [&](const PropertyKey& key, std::string value, int64_t updatedAt) {
    records.push_back({key.Key(), std::move(value), updatedAt});
  });
  co_return records;
}

engine::Task<void> SqlitePropertyStorage::ClearProperties() {
  const std::shared_ptr<SqliteDatabase> db = _database;
  co_await detail::Inline(db->Execute("DELETE FROM properties"));
}

}  // namespace mavo::sdk::framework::storage
