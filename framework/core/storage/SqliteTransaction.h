#pragma once
// One transaction of a database, open from its BEGIN until its COMMIT or ROLLBACK and closed for
// good after that: its statements then fail with "error transaction_closed". Made by
// `SqliteExecutor::Transaction`, which hands it to the action.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/core/storage/SqliteExecutor.h"

namespace mavo::sdk::framework::storage {

class SqliteTransaction : public SqliteExecutor, public std::enable_shared_from_this<SqliteTransaction> {
 public:
  explicit SqliteTransaction(SqliteDatabase& db) : _db(db) {}

  // Given by the plug-in on BEGIN.
  std::optional<int32_t> TransactionId() const;
  void SetTransactionId(std::optional<int32_t> id);
  std::optional<bool> Closed() const;
  void MarkClosed();
  std::optional<bool> Successful() const;
  void SetSuccessful(bool successful);
  bool HoldsPermit() const { return _holdsPermit; }
  void SetHoldsPermit(bool holds) { _holdsPermit = holds; }
  SqliteDatabase& Db() { return _db; }

  SqliteDatabase& Database() override { return _db; }
  SqliteTransaction* Txn() override { return this; }
  void CheckNotClosed() override;

 private:
  mutable std::mutex _mutex;
  std::optional<int32_t> _transactionId;
  std::optional<bool> _closed;
  std::atomic<bool> _holdsPermit = false;
  SqliteDatabase& _db;
  std::optional<bool> _successful;
};

}  // namespace mavo::sdk::framework::storage
