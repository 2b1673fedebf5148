/*
 * Builds the exception's text from the message and the statement named in the platform's result,
 * which is kept so that the statement can be asked for later.
 */
#include "framework/core/storage/DatabaseException.h"

namespace mavo::sdk::framework::storage {
namespace {

// A missing "sql" entry, or one that holds no string, gives "" and not an error.
std::string SqlOf(const NativeValue& result) {
  if (const NativeValue* sql = result.Find("sql")) {
    if (const std::string* text = sql->If<std::string>()) return *text;
  }
  return "";
}

std::string TextOf(const std::string& message, const NativeValue& result) {
  std::string text = "DatabaseException(" + message + ")";
  const std::string sql = SqlOf(result);
  if (!sql.empty()) text += " sql '" + sql + "'";
  return text;
}

}  // namespace

// The base is initialized before the members, so `TextOf` still reads the full `result` before it
// is moved into `_result`.
SqliteDatabaseException::SqliteDatabaseException(const std::string& message, NativeValue result,
                                                 std::optional<int> resultCode, std::optional<bool> transactionClosed)
    : DatabaseException(message, TextOf(message, result)),
      _result(std::move(result)),
      _resultCode(resultCode),
      _transactionClosed(transactionClosed) {}

std::string SqliteDatabaseException::Sql() const { return SqlOf(_result); }

}  // namespace mavo::sdk::framework::storage
