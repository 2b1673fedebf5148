/*
 * Builds INSERT, UPDATE, SELECT and DELETE texts together with the arguments to bind. Each builder
 * appends SQL from left to right and pushes an argument where it writes a "?", then adds the where
 * arguments last, so the list follows the order of the placeholders. Names go through EscapeName,
 * while where, groupBy, having and orderBy are inserted verbatim. Nothing is executed here; bad
 * input throws while the statement is being built.
 */
#include "framework/core/storage/SqlBuilder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_set>

namespace mavo::sdk::framework::storage {
namespace {

// Built once from Keywords(). The views refer to string literals, so they stay valid for the whole
// program.
const std::unordered_set<std::string_view>& KeywordSet() {
  static const std::unordered_set<std::string_view> set(SqlBuilder::Keywords().begin(), SqlBuilder::Keywords().end());
  return set;
}

// Values a statement may carry: texts, numbers and flags. Nulls only where the caller allows them.
void CheckValue(const NativeValue& value) {
  // Null is not in this list. Insert and Update therefore test for null before calling, and a null
  // where argument throws.
  if (value.Is<std::string>() || value.Is<int32_t>() || value.Is<int64_t>() || value.Is<float>() ||
      value.Is<double>() || value.Is<bool>()) {
    return;
  }
  throw std::invalid_argument(std::string("Unsupported value type: ") + value.TypeName());
}

// Called after the column values have been added, because the WHERE placeholders follow theirs in
// the text. The number of arguments is not compared with the number of "?" in the clause.
void AppendWhereArgs(NativeList& arguments, const NativeList& whereArgs) {
  for (const NativeValue& value : whereArgs) {
    CheckValue(value);
    arguments.push_back(value);
  }
}

}  // namespace

const std::vector<std::string_view>& SqlBuilder::Keywords() {
  // Entries must be lower case, since EscapeName looks up the lower-case form of a name; an entry
  // with a capital would never match.
  static const std::vector<std::string_view> keywords = {
      "abort", "action", "add", "after", "all", "alter", "always", "analyze", "and", "as", "asc", "attach",
      "autoincrement", "before", "begin", "between", "by", "cascade", "case", "cast", "check", "collate", "column",
      "commit", "conflict", "constraint", "create", "cross", "current", "current_date", "current_time",
      "current_timestamp", "database", "default", "deferrable", "deferred", "delete", "desc", "detach", "distinct",
      "do", "drop", "each", "else", "end", "escape", "except", "exclude", "exclusive", "exists", "explain", "fail",
      "filter", "first", "following", "for", "foreign", "from", "full", "generated", "glob", "group", "groups",
      "having", "if", "ignore", "immediate", "in", "index", "indexed", "initially", "inner", "insert", "instead",
      "intersect", "into", "is", "isnull", "join", "key", "last", "left", "like", "limit", "match", "materialized",
      "natural", "no", "not", "nothing", "notnull", "null", "nulls", "of", "offset", "on", "or", "order", "others",
      "outer", "over", "partition", "plan", "pragma", "preceding", "primary", "query", "raise", "range",
      "recursive", "references", "regexp", "reindex", "release", "rename", "replace", "restrict", "returning",
      "right", "rollback", "row", "rows", "savepoint", "select", "set", "table", "temp", "temporary", "then",
      "ties", "to", "transaction", "trigger", "unbounded", "union", "unique", "update", "using", "vacuum",
      "values", "view", "virtual", "when", "where", "window", "with", "without"};
  return keywords;
}

const char* SqlBuilder::ConflictText(ConflictAlgorithm conflict) {
  switch (conflict) {
    case ConflictAlgorithm::Rollback: return "OR ROLLBACK";
    case ConflictAlgorithm::Abort: return "OR ABORT";
    case ConflictAlgorithm::Fail: return "OR FAIL";
    case ConflictAlgorithm::Ignore: return "OR IGNORE";
    case ConflictAlgorithm::Replace: return "OR REPLACE";
  }
  // Reached only by a value outside the enum, such as a cast from an unknown integer.
  throw std::invalid_argument("Unknown conflict algorithm");
}

std::string SqlBuilder::EscapeName(std::string_view name) {
  std::string lower(name);
  // Only the lookup copy is lowered; the name keeps its case, so Order becomes "Order" in double
  // quotes. The lambda takes unsigned char because std::tolower is undefined for negative values
  // other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (KeywordSet().count(lower)) return "\"" + std::string(name) + "\"";
  return std::string(name);
}

SqlBuilder SqlBuilder::Insert(std::string_view table, const ContentValues& values,
                              const std::optional<std::string>& nullColumnHack,
                              std::optional<ConflictAlgorithm> conflict) {
  SqlBuilder built;
  std::string& sql = built.sql;
  sql = "INSERT";
  if (conflict) sql += std::string(" ") + ConflictText(*conflict);
  sql += " INTO " + EscapeName(table) + " (";
  if (values.empty()) {
    // An INSERT needs at least one column here, so the caller names one to receive NULL. Table t
    // with the column note gives INSERT INTO t (note) VALUES (NULL) and no arguments.
    if (!nullColumnHack) throw std::invalid_argument("nullColumnHack required when inserting no data");
    sql += EscapeName(*nullColumnHack) + ") VALUES (NULL)";
    return built;
  }
  std::string placeholders;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto& [column, value] = values[i];
    if (i) {
      sql += ", ";
      placeholders += ", ";
    }
    sql += EscapeName(column);
    // Null is written into the text and adds no argument, which keeps placeholders and arguments
    // equal in number. Values a = 1, b = null, c = "x" give (a, b, c) VALUES (?, NULL, ?) with the
    // arguments 1 and "x".
    if (value.IsNull()) {
      placeholders += "NULL";
    } else {
      CheckValue(value);
      placeholders += "?";
      built.arguments.push_back(value);
    }
  }
  sql += ") VALUES (" + placeholders + ")";
  return built;
}

SqlBuilder SqlBuilder::Update(std::string_view table, const ContentValues& values,
                              const std::optional<std::string>& where, const NativeList& whereArgs,
                              std::optional<ConflictAlgorithm> conflict) {
  // SET needs at least one assignment, and unlike Insert there is no fallback column.
  if (values.empty()) throw std::invalid_argument("Empty values");
  SqlBuilder built;
  std::string& sql = built.sql;
  sql = "UPDATE";
  if (conflict) sql += std::string(" ") + ConflictText(*conflict);
  sql += " " + EscapeName(table) + " SET ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto& [column, value] = values[i];
    if (i) sql += ", ";
    sql += EscapeName(column);
    if (value.IsNull()) {
      sql += " = NULL";
    } else {
      CheckValue(value);
      sql += " = ?";
      built.arguments.push_back(value);
    }
  }
  // Without a where clause the statement changes every row of the table.
  if (where) sql += " WHERE " + *where;
  // Has to follow the SET loop: a = 1, b = null with "id = ?" and 7 gives SET a = ?, b = NULL
  // WHERE id = ? and the arguments 1, 7.
  AppendWhereArgs(built.arguments, whereArgs);
  return built;
}

SqlBuilder SqlBuilder::Query(std::string_view table, const QueryArgs& args) {
  // Checked before any text is built, so a HAVING without GROUP BY never reaches the database.
  if (args.having && !args.groupBy) {
    throw std::invalid_argument("HAVING clauses are only permitted when using a groupBy clause");
  }
  SqlBuilder built;
  std::string& sql = built.sql;
  sql = "SELECT ";
  if (args.distinct.value_or(false)) sql += "DISTINCT ";
  if (args.columns.empty()) {
    sql += "* ";
  } else {
    for (std::size_t i = 0; i < args.columns.size(); ++i) {
      if (i) sql += ", ";
      sql += EscapeName(args.columns[i]);
    }
    sql += " ";
  }
  sql += "FROM " + EscapeName(table);
  // SQL fixes the order of these clauses, so the appends cannot be rearranged.
  if (args.where) sql += " WHERE " + *args.where;
  if (args.groupBy) sql += " GROUP BY " + *args.groupBy;
  if (args.having) sql += " HAVING " + *args.having;
  if (args.orderBy) sql += " ORDER BY " + *args.orderBy;
  // Limit and offset are integers written straight into the text, so they take no place in the
  // argument list.
  if (args.limit) sql += " LIMIT " + std::to_string(*args.limit);
  if (args.offset) sql += " OFFSET " + std::to_string(*args.offset);
  // These are the query's only bound arguments, so a "?" in having or orderBy also draws on this
  // list, after those of the where clause.
  AppendWhereArgs(built.arguments, args.whereArgs);
  return built;
}

SqlBuilder SqlBuilder::Delete(std::string_view table, const std::optional<std::string>& where,
                              const NativeList& whereArgs) {
  SqlBuilder built;
  built.sql = "DELETE FROM " + EscapeName(table);
  // With no where clause the statement deletes every row but keeps the table.
  if (where) built.sql += " WHERE " + *where;
  AppendWhereArgs(built.arguments, whereArgs);
  return built;
}

}  // namespace mavo::sdk::framework::storage
