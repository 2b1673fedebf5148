#pragma once
// Statement texts built from a table, values and clauses, with the values as bound arguments.
// Every table and column name is escaped: a SQLite keyword is wrapped in double quotes ("order"),
// any other name stays as it is. Values and where arguments are texts, integers, floats or flags;
// anything else (a list, a map, a missing where argument) is `std::invalid_argument`
// "Unsupported value type: <type>", raised before anything is sent.
//
//   SqlBuilder update = SqlBuilder::Update("t", {{"a", 1}}, "id = ?", {7});
//   // update.sql == "UPDATE t SET a = ? WHERE id = ?", update.arguments == {1, 7}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/storage/MethodCall.h"

namespace mavo::sdk::framework::storage {

enum class ConflictAlgorithm { Rollback = 0, Abort = 1, Fail = 2, Ignore = 3, Replace = 4 };

// Column values in the order they are written; a null value is written as NULL.
using ContentValues = std::vector<std::pair<std::string, NativeValue>>;

// The optional parts of a SELECT.
struct QueryArgs {
  std::optional<bool> distinct;
  std::vector<std::string> columns;  // empty: "*"
  std::optional<std::string> where;
  NativeList whereArgs;
  std::optional<std::string> groupBy;
  std::optional<std::string> having;
  std::optional<std::string> orderBy;
  std::optional<int32_t> limit;
  std::optional<int32_t> offset;
};

struct SqlBuilder {
  std::string sql;
  NativeList arguments;

  // "OR ROLLBACK" … "OR REPLACE".
  static const char* ConflictText(ConflictAlgorithm conflict);
  // The name, in double quotes when its lower-case form is a keyword.
  static std::string EscapeName(std::string_view name);
  // The keywords, lower case, as the SQLite documentation lists them.
  static const std::vector<std::string_view>& Keywords();

  static SqlBuilder Insert(std::string_view table, const ContentValues& values,
                           const std::optional<std::string>& nullColumnHack = std::nullopt,
                           std::optional<ConflictAlgorithm> conflict = std::nullopt);
  static SqlBuilder Update(std::string_view table, const ContentValues& values,
                           const std::optional<std::string>& where = std::nullopt, const NativeList& whereArgs = {},
                           std::optional<ConflictAlgorithm> conflict = std::nullopt);
  static SqlBuilder Query(std::string_view table, const QueryArgs& args = {});
  static SqlBuilder Delete(std::string_view table, const std::optional<std::string>& where = std::nullopt,
                           const NativeList& whereArgs = {});
};

}  // namespace mavo::sdk::framework::storage
