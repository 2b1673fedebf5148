#pragma once
// The schema of the table "achievements" that holds the records (AchievementItem): seventeen
// columns keyed by `key`, with an index on the remote id (`pfm`) and one on the sync state (`syn`).
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage {
class SqliteTransaction;
}

namespace mavo::sdk::framework::gameservices {

class AchievementTable {
 public:
  static constexpr const char* TableName = "achievements";
  static constexpr const char* PlatformIndexName = "achievements_platform_idx";
  static constexpr const char* SyncStateIndexName = "achievements_sync_state_idx";

  static const std::string& CreateTableStatement();
  static constexpr const char* CreatePlatformIndexStatement =
      "CREATE INDEX achievements_platform_idx ON achievements (pfm);";
  static constexpr const char* CreateSyncStateIndexStatement =
      "CREATE INDEX achievements_sync_state_idx ON achievements (syn);";

  // The table, then both indexes, each awaited before the next; true. The first failing statement
  // fails the task (the indexes have no existence guard: they are made with a new file).
  static engine::Task<bool> CreateTable(storage::SqliteTransaction& transaction);
};

}  // namespace mavo::sdk::framework::gameservices
