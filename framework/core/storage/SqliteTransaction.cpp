/*
 * Holds one transaction's id and its closed and successful flags behind a mutex, because the
 * action runs on other threads than the code awaiting it may. Each accessor locks for a single
 * read or write and returns a copy.
 */
#include "framework/core/storage/SqliteTransaction.h"

#include "framework/core/storage/DatabaseException.h"

namespace mavo::sdk::framework::storage {

std::optional<int32_t> SqliteTransaction::TransactionId() const {
  std::lock_guard lock(_mutex);
  return _transactionId;
}

void SqliteTransaction::SetTransactionId(std::optional<int32_t> id) {
  std::lock_guard lock(_mutex);
  _transactionId = id;
}

std::optional<bool> SqliteTransaction::Closed() const {
  std::lock_guard lock(_mutex);
  return _closed;
}

void SqliteTransaction::MarkClosed() {
  std::lock_guard lock(_mutex);
  _closed = true;
}

std::optional<bool> SqliteTransaction::Successful() const {
  std::lock_guard lock(_mutex);
  return _successful;
}

void SqliteTransaction::SetSuccessful(bool successful) {
  std::lock_guard lock(_mutex);
  _successful = successful;
}

// A flag that was never set counts as open. Closed() takes the non-recursive mutex itself, so this
// must not be called with it held.
void SqliteTransaction::CheckNotClosed() {
  if (Closed().value_or(false)) {
    throw SqliteDatabaseException(SqliteDatabaseException::TransactionClosedMessage, NativeValue(), std::nullopt, true);
  }
}

}  // namespace mavo::sdk::framework::storage
