// [SqlBuilder] the exact INSERT, UPDATE, SELECT and DELETE texts with their bound arguments, the
// quoted keywords and the errors raised before anything is sent.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/storage/SqlBuilder.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/core/native/NativeTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

// These tests compare the SQL text and the bound arguments that SqlBuilder makes with fixed
// expectations, without opening a database. A table of cases holds a builder call, its text and
// its arguments, and a loop runs them and names the failing one. The refusals work the same way,
// with the exception's message in place of the text. Since text and arguments travel apart, their
// order has to agree: the first question mark takes the first argument.
struct BuildCase {
  const char* name;
  std::function<SqlBuilder()> build;
  std::string sql;
  NativeList arguments;
};

FRAMEWORK_PROCESS_TEST(SqlBuilder, BuildsEachStatementWithItsArgumentsInOrder) {
  // A null value is written into the text as NULL and binds nothing: a = null and b = 2.5 give
  // "VALUES (NULL, ?)" with the single argument 2.5. A builder that also bound the null would
  // shift the arguments after it by one place.
  const std::vector<BuildCase> cases = {
      {"insert without values", [] { return SqlBuilder::Insert("t", {}, "c"); }, "INSERT INTO t (c) VALUES (NULL)", {}},
      {"insert", [] { return SqlBuilder::Insert("t", {{"a", 1}, {"b", "x"}}); }, "INSERT INTO t (a, b) VALUES (?, ?)", {1, "x"}},
      {"insert with a null", [] { return SqlBuilder::Insert("t", {{"a", nullptr}, {"b", 2.5}}); },
       "INSERT INTO t (a, b) VALUES (NULL, ?)", {2.5}},
      {"insert or replace", [] { return SqlBuilder::Insert("t", {{"a", true}}, std::nullopt, ConflictAlgorithm::Replace); },
       "INSERT OR REPLACE INTO t (a) VALUES (?)", {true}},
      {"update", [] { return SqlBuilder::Update("t", {{"a", 1}}, "id = ?", {int64_t{7}}); },
       "UPDATE t SET a = ? WHERE id = ?", {1, int64_t{7}}},
      {"update with a null and a conflict", [] { return SqlBuilder::Update("t", {{"a", nullptr}, {"b", 1.5f}}, std::nullopt, {}, ConflictAlgorithm::Ignore); },
       "UPDATE OR IGNORE t SET a = NULL, b = ?", {1.5f}},
      {"select all", [] { return SqlBuilder::Query("t"); }, "SELECT * FROM t", {}},
      {"select every clause",
       [] {
         // The column "order" comes back quoted because it is an SQL keyword, while where, having
         // and orderBy go into the text as given. Callers therefore have to quote keywords inside
         // those clauses themselves.
         return SqlBuilder::Query("t", {.distinct = true, .columns = {"a", "order"}, .where = "a > ?", .whereArgs = {3},
                                        .groupBy = "a", .having = "COUNT(*) > 1", .orderBy = "a DESC", .limit = 10, .offset = 5});
       },
       "SELECT DISTINCT a, \"order\" FROM t WHERE a > ? GROUP BY a HAVING COUNT(*) > 1 ORDER BY a DESC LIMIT 10 OFFSET 5",
       {3}},
      {"delete", [] { return SqlBuilder::Delete("t", "k = ?", {"x"}); }, "DELETE FROM t WHERE k = ?", {"x"}},
      {"delete all", [] { return SqlBuilder::Delete("t"); }, "DELETE FROM t", {}},
      {"a keyword table", [] { return SqlBuilder::Delete("Group"); }, "DELETE FROM \"Group\"", {}},
      {"keyword and plain columns", [] { return SqlBuilder::Insert("t", {{"order", 1}, {"name", 2}}); },
       "INSERT INTO t (\"order\", name) VALUES (?, ?)", {1, 2}},
  };
  for (const BuildCase& c : cases) {
    // The text and the arguments are compared separately, so a failure shows which half is wrong.
    const SqlBuilder built = c.build();
    EXPECT_EQ(built.sql, c.sql) << c.name;
    EXPECT_EQ(built.arguments, c.arguments) << c.name;
  }
}

FRAMEWORK_PROCESS_TEST(SqlBuilder, RefusesWhatCannotBeBuilt) {
  struct ErrorCase {
    const char* name;
    std::function<void()> build;
    std::string error;
  };
  // Null is treated differently by place: among the values it becomes NULL, but as a where
  // argument it is refused. In SQL "b = NULL" matches no row, so such a condition would silently
  // find nothing.
  const std::vector<ErrorCase> cases = {
      {"no values, no hack", [] { SqlBuilder::Insert("t", {}); }, "nullColumnHack required when inserting no data"},
      {"update without values", [] { SqlBuilder::Update("t", {}); }, "Empty values"},
      {"having without group by", [] { SqlBuilder::Query("t", {.having = "n > 1"}); },
       "HAVING clauses are only permitted when using a groupBy clause"},
      {"a list value", [] { SqlBuilder::Insert("t", {{"a", NativeList{1}}}); }, "Unsupported value type: List"},
      {"a map where argument", [] { SqlBuilder::Delete("t", "a = ?", {NativeMap{}}); }, "Unsupported value type: Map"},
      {"a missing where argument", [] { SqlBuilder::Update("t", {{"a", 1}}, "b = ?", {nullptr}); }, "Unsupported value type: Null"},
  };
  for (const ErrorCase& c : cases) {
    try {
      c.build();
      // Reaching this line means no exception came, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << c.name << " was built";
    } catch (const std::invalid_argument& e) {
      // The whole message is compared, so rewording an error in the builder means changing it here
      // too.
      EXPECT_EQ(std::string(e.what()), c.error) << c.name;
    }
  }
}

FRAMEWORK_PROCESS_TEST(SqlBuilder, QuotesExactlyTheSqliteKeywordsWhateverTheirCase) {
  // The size pins the keyword list, so a dropped or added entry is noticed even if no test uses
  // that word.
  EXPECT_EQ(SqlBuilder::Keywords().size(), 147u);
  EXPECT_EQ(SqlBuilder::EscapeName("order"), "\"order\"");
  // The match ignores case, but the name keeps the spelling it was given inside the quotes.
  EXPECT_EQ(SqlBuilder::EscapeName("ORDER"), "\"ORDER\"");
  EXPECT_EQ(SqlBuilder::EscapeName("current_timestamp"), "\"current_timestamp\"");
  EXPECT_EQ(SqlBuilder::EscapeName("name"), "name");
  // "orders" begins with a keyword without being one; whole names are compared, not prefixes.
  EXPECT_EQ(SqlBuilder::EscapeName("orders"), "orders");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
