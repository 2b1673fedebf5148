#pragma once
// Errors of the SQLite bridge. A statement the platform refused arrives as a
// `SqliteDatabaseException` whose message is the platform's "code: message"; its text names the
// statement (never the argument values):
//   DatabaseException(sqlite_error: no such table: t) sql 'SELECT * FROM t'
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/core/storage/MethodCall.h"

namespace mavo::sdk::framework::storage {

class DatabaseException : public std::runtime_error {
 public:
  explicit DatabaseException(const std::string& message) : DatabaseException(message, "DatabaseException(" + message + ")") {}
  const std::string& Message() const { return _message; }

 protected:
  DatabaseException(std::string message, const std::string& text) : std::runtime_error(text), _message(std::move(message)) {}

 private:
  std::string _message;
};

class SqliteDatabaseException : public DatabaseException {
 public:
  // The message of a closed transaction's statements.
  static constexpr const char* TransactionClosedMessage = "error transaction_closed";

  // `result`: the platform's error code, or its result object (a map that may name the "sql").
  SqliteDatabaseException(const std::string& message, NativeValue result, std::optional<int> resultCode = std::nullopt,
                          std::optional<bool> transactionClosed = std::nullopt);

  std::optional<int> ResultCode() const { return _resultCode; }
  std::optional<bool> TransactionClosed() const { return _transactionClosed; }
  bool IsTransactionClosed() const { return _transactionClosed.value_or(false); }
  const NativeValue& Result() const { return _result; }
  // The statement the result names, or "".
  std::string Sql() const;

 private:
  NativeValue _result;
  std::optional<int> _resultCode;
  std::optional<bool> _transactionClosed;
};

}  // namespace mavo::sdk::framework::storage
