/*
 * Creates the property table, then its indexes on key, group and usage, awaiting each statement
 * before sending the next. The awaits resume on whichever thread completes the statement.
 */
#include "framework/core/storage/PropertyTable.h"

#include <string>

#include "framework/core/storage/SqliteTransaction.h"

namespace mavo::sdk::framework::storage {
namespace {

std::string IntegerColumn(const char* name, int defaultValue) {
  return std::string(name) + " INTEGER DEFAULT " + std::to_string(defaultValue) + ",";
}

}  // namespace

engine::Task<bool> PropertyTable::CreateTable(SqliteTransaction& transaction) {
  // The helper supplies its own trailing comma: Usage becomes "u INTEGER DEFAULT 0,".
  const std::string table = "CREATE TABLE IF NOT EXISTS properties (k TEXT PRIMARY KEY,v TEXT DEFAULT '',g TEXT DEFAULT ''," +
                            IntegerColumn(Usage, 0) + "t TEXT DEFAULT '',s INTEGER DEFAULT 0,upt INTEGER DEFAULT 0);";
  co_await detail::Inline(transaction.Execute(table));
  // Unlike the table statement, the index statements lack IF NOT EXISTS, so SQLite rejects them if
  // the indexes already exist.
  co_await detail::Inline(transaction.Execute("CREATE INDEX property_idx ON properties (k);"));
  co_await detail::Inline(transaction.Execute("CREATE INDEX property_group_idx ON properties (g);"));
  co_await detail::Inline(transaction.Execute("CREATE INDEX property_usage_idx ON properties (u);"));
  co_return true;
}

}  // namespace mavo::sdk::framework::storage
