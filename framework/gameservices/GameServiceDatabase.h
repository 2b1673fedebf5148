#pragma once
// The device's store of per-player achievement records (AchievementItem): "gameservicedb.db" in
// the folder "revaruv" of the persistent data folder, table "achievements", one row per record
// keyed "<player>:<achievement id>" ("local_player" before any sign-in).
//
// Version 2 adds the two indexes to version-1 files. Files of earlier builds keyed the local
// counts "local/<id>": each open re-keys such rows to "local_player:<id>" in one transaction, and
// when that fails the file stays as it was and the open fails, so the next open tries again. A
// file that earlier builds kept at the persistent folder's root ("gameservicedb") is moved in the
// first time the database opens.
//
// Before the database is open the loads, the save and a migration to a real player throw
// InvalidOperationError; a statement's error fails the task. `Gate` lets callers queue their
// read-change-save cycles behind one another in the order asked for.
//
//   AchievementItem r = co_await db->GetOrCreateAchievementRecord("", uid, "google_play_games", a, binding);
//   co_await db->SaveAchievement(r.UpdateProgress(r.Progress() + 1));
//   int moved = co_await db->MigrateLocalPlayerRecords("p1");  // the local player's rows to p1
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/storage/AppDatabase.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/gameservices/Achievement.h"
#include "framework/gameservices/AchievementItem.h"
#include "framework/gameservices/ServiceBinding.h"

namespace mavo::sdk::framework::gameservices {

class GameServiceDatabase : public storage::AppDatabase {
 public:
  static constexpr const char* TableName = "achievements";
  // Where earlier builds kept the file: the persistent folder's root, without an extension.
  static constexpr const char* LegacyFileName = "gameservicedb";
  // How earlier builds keyed the local counts: "local/<achievement id>".
  static constexpr const char* LeastFormKeyPrefix = "local/";
  static constexpr const char* NotInitializedMessage = "Game service database has not been initialized.";

  // The process's database; a reset of the process state makes a new one.
  static std::shared_ptr<GameServiceDatabase> Instance();

  std::vector<TableCreator> TableCreators() const override;
  std::string DbName() const override { return "gameservicedb"; }
  int32_t Version() const override { return 2; }
  std::vector<std::shared_ptr<storage::IMigration>> Migrations() const override;
  std::filesystem::path GetDatabaseDir() const override;
  // Moves a file of an earlier build in (once), opens, then re-keys least-form rows.
  engine::Task<void> InitDatabase() override;

  // None when there is no such row or the database is not open.
  engine::Task<std::optional<AchievementItem>> GetAchievementByKey(std::string key);
  // The stored record exactly as stored, or a new one (not saved) from the definition and the
  // binding: progress 0, points as given or else the definition's. `ArgumentError` without a
  // binding remote id ("Platform id can not be null or empty.").
  engine::Task<AchievementItem> GetOrCreateAchievementRecord(std::string playerId, std::string userId,
                                                             std::string providerId, Achievement achievement,
                                                             std::optional<ServiceBinding> binding,
                                                             std::optional<int32_t> points = std::nullopt,
                                                             bool hidden = false);
  // The whole record, replacing a row of the same key.
  engine::Task<void> SaveAchievement(AchievementItem item);
  // The row as one line ("key=..., plid=..."), for logs.
  engine::Task<std::string> LogAchievementRecordByKey(std::string key);
  // Moves the local player's records to `playerId` in one transaction: a row is re-keyed, or
  // merged into the player's row of the same achievement (progress added up to the larger target,
  // unlocked when either was or the target is reached, LocalOnly) and deleted. The number moved or
  // merged; 0 for the local player itself.
  engine::Task<int32_t> MigrateLocalPlayerRecords(std::string playerId);
  // The player's records ("" is the local player), in the database's order.
  engine::Task<std::vector<AchievementItem>> LoadAchievements(std::string playerId);
  // Every player's records.
  engine::Task<std::vector<AchievementItem>> LoadAchievements();

  AsyncSemaphore& Gate() { return _gate; }

 private:
  engine::Task<void> RekeyLeastFormRows();

  AsyncSemaphore _gate{1};
};

}  // namespace mavo::sdk::framework::gameservices
