#pragma once
// One connection to a database file through the SQLite plug-in, made and opened by
// `SqliteDatabaseFactory` (`Sqlite::OpenDatabase`). Closed when made; open once its connection has
// an id; closed again by `Close` or a failed open. It runs one transaction at a time (a one-permit
// semaphore awaited without blocking a thread).
//
// The open sequence: the connection, `OnConfigure`, then with a version, inside one exclusive
// transaction whose statements the hooks share, `OnCreate` (file version 0, else `OnUpgrade` from
// 0), `OnUpgrade` or `OnDowngrade` and the new "PRAGMA user_version"; `OnOpen` last. Without a
// downgrade hook a newer file is deleted (with its "-journal", "-shm" and "-wal" files) and made
// anew through `OnCreate`. A failure closes the connection and fails the open.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/storage/OpenDatabaseOptions.h"
#include "framework/core/storage/SqliteExecutor.h"
#include "framework/core/storage/SqliteTransaction.h"
#include "framework/core/utils/AsyncSemaphore.h"

namespace mavo::sdk::framework::storage {

class SqliteDatabaseFactory;
class SqliteDatabaseOpenHelper;
class IMavoSqliteApi;

class SqliteDatabase : public SqliteExecutor, public std::enable_shared_from_this<SqliteDatabase> {
 public:
  SqliteDatabase(SqliteDatabaseFactory& factory, std::shared_ptr<SqliteDatabaseOpenHelper> opener, std::string path);
  ~SqliteDatabase() override;

  const std::string& Path() const { return _path; }
  std::optional<int32_t> Id() const;
  bool IsOpen() const;
  // Whether a statement beginning with "BEGIN" ran and none beginning with "COMMIT" or "ROLLBACK" since.
  bool InTransaction() const;
  const OpenDatabaseOptions& Options() const { return _options; }

  // Runs the open sequence; the result is this database.
  engine::Task<std::shared_ptr<SqliteDatabase>> Open(OpenDatabaseOptions options);
  // Closes through its opener when open ("closeDatabase"; a failure is logged, and the database
  // is closed all the same).
  engine::Task<void> Close();
  // The plug-in's refusal of the last "closeDatabase" ("" when it closed, or none was sent): while
  // the plug-in may still hold the file open, nothing may delete or replace it.
  std::string CloseRefusal() const;

  SqliteDatabase& Database() override { return *this; }
  SqliteTransaction* Txn() override;

 private:
  friend class SqliteExecutor;
  friend class SqliteDatabaseOpenHelper;

  IMavoSqliteApi& Api();
  // The statement path's view of the state.
  void NoteStatement(const std::string& sql, NativeMap& arguments);
  engine::Task<int32_t> OpenDatabaseConnection();
  // Sends "closeDatabase" and forgets the id; `transactionId` when sent from inside one.
  engine::Task<void> CloseConnection(std::optional<int32_t> transactionId);
  void SetClosedState();
  engine::Task<void> DeleteForDowngrade(int32_t oldVersion, int32_t newVersion);
  engine::Task<std::optional<int32_t>> BeginExclusiveRaw();

  SqliteDatabaseFactory& _factory;
  std::shared_ptr<SqliteDatabaseOpenHelper> _opener;
  std::string _path;
  mutable std::mutex _mutex;
  std::optional<int32_t> _id;
  bool _isOpen = false;
  std::shared_ptr<SqliteTransaction> _openTransaction;
  AsyncSemaphore _transactionPermit{1};
  bool _closed = false;
  OpenDatabaseOptions _options;
  bool _inTransaction = false;
  std::string _closeRefusal;
};

}  // namespace mavo::sdk::framework::storage
