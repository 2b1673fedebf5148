/*
 * Builds the SQL of the achievements table and runs it with the two index statements in the
 * caller's transaction, which is not committed here. The column defaults equal the initial values
 * of an empty AchievementItem, so the two should change together.
 */
#include "framework/gameservices/AchievementTable.h"

#include "framework/core/storage/SqliteTransaction.h"
#include "framework/gameservices/AchievementItem.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// The trailing comma is part of the text, so another column must follow: for syn it yields "syn
// INTEGER NOT NULL DEFAULT 0,".
std::string EnumColumn(const char* name, int defaultValue) {
  return std::string(name) + " INTEGER NOT NULL DEFAULT " + std::to_string(defaultValue) + ",";
}

}  // namespace

const std::string& AchievementTable::CreateTableStatement() {
  static const std::string statement =
      std::string("CREATE TABLE IF NOT EXISTS achievements (") +
      "key TEXT PRIMARY KEY,plid TEXT NOT NULL DEFAULT '',uid TEXT NOT NULL DEFAULT '',"
      "pvd TEXT NOT NULL DEFAULT '',aid TEXT NOT NULL DEFAULT '',pfm TEXT NOT NULL DEFAULT '',"
      "ttl TEXT NOT NULL DEFAULT '',des TEXT NOT NULL DEFAULT ''," +
      EnumColumn("typ", static_cast<int>(AchievementRecordType::Single)) +
      "hid INTEGER NOT NULL DEFAULT 0,pts INTEGER NOT NULL DEFAULT 0,prog INTEGER NOT NULL DEFAULT 0,"
      "tgt INTEGER NOT NULL DEFAULT 1,ulk INTEGER NOT NULL DEFAULT 0," +
      EnumColumn("syn", static_cast<int>(AchievementSyncState::LocalOnly)) +
      "upd INTEGER NOT NULL DEFAULT 0,meta TEXT NOT NULL DEFAULT '');";
  return statement;
}

engine::Task<bool> AchievementTable::CreateTable(storage::SqliteTransaction& transaction) {
  // The table comes first because both indexes name its columns.
  co_await storage::detail::Inline(transaction.Execute(CreateTableStatement()));
  co_await storage::detail::Inline(transaction.Execute(CreatePlatformIndexStatement));
  co_await storage::detail::Inline(transaction.Execute(CreateSyncStateIndexStatement));
  co_return true;
}

}  // namespace mavo::sdk::framework::gameservices
