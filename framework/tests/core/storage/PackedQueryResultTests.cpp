// [PackedQueryResult] the packed answer of a query: through the real plug-in it reads every cell
// as the standard answer holds it, and an answer or cells of another shape are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/storage/PackedQueryResult.h"
#include "framework/core/storage/QueryResult.h"
#include "framework/core/storage/Sqlite.h"
#include "framework/core/storage/SqliteDatabase.h"
#include "framework/tests/core/storage/StorageTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using Cell = PackedQueryResult::Cell;

class PackedQueryResultTest : public testing::StorageTest {};

// The standard answer's value of a packed cell.
NativeValue AsStandard(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::Integer: return NativeValue(cell.integer);
    case Cell::Kind::Float: return NativeValue(cell.real);
    case Cell::Kind::Text: return NativeValue(std::string(cell.text));
    // The remaining kinds become an empty NativeValue, which is what a NULL cell is compared with.
    default: return NativeValue();
  }
}

TEST_F(PackedQueryResultTest, EveryCellReadsAsTheStandardAnswerHoldsIt) {
  auto db = Await(Sqlite::OpenDatabase((dir / "packed.db").string(), OpenDatabaseOptions{}));
  Await(db->Execute("CREATE TABLE t (k TEXT, n INTEGER, x REAL, b BLOB)"));
  // The values sit at the edges of each type: the largest int64, a text with a zero byte inside
  // (its length is given, or it would end there), an empty text beside NULLs, a very large
  // negative real and text beyond ASCII.
  const std::vector<NativeList> rows = {
      {"plain", int64_t{9223372036854775807}, 0.25, NativeValue()},
      {std::string("nul\0inside", 10), int64_t{-1}, NativeValue(), "bytes"},
      {"", NativeValue(), -1e300, NativeValue()},
      {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", int64_t{0}, 3.0, NativeValue()},
  };
  for (const NativeList& row : rows) Await(db->Execute("INSERT INTO t VALUES (?, ?, ?, ?)", row));
  // The bound 10 drops the first row and keeps those with -1, NULL and 0. NULL < 10 is not true in
  // SQL, so the IS NULL test is what keeps the third row. Selecting n again as k gives two columns
  // one name.
  const std::string sql = "SELECT k, n, x, b, n AS k FROM t WHERE n IS NULL OR n < ?";
  const QueryResult standard = Await(db->RawQuery(sql, {int64_t{10}}));
  const PackedQueryResult packed = Await(db->RawQueryPacked(sql, {int64_t{10}}));
  EXPECT_EQ(api->Calls().back().Method, "query");
  ASSERT_EQ(packed.size(), 3u);
  EXPECT_EQ(packed.Columns(), (std::vector<std::string>{"k", "n", "x", "b", "k"}));
  EXPECT_EQ(packed.ColumnIndex("k"), 4u) << "a repeated name: its last";
  EXPECT_EQ(packed.ColumnIndex("none"), std::nullopt);
  std::size_t seen = 0;
  // The cursor starts before the first row: Next must succeed once before Index gives 0 or a cell
  // is read.
  for (PackedQueryResult::Cursor row = packed.Rows(); row.Next(); ++seen) {
    ASSERT_EQ(row.Index(), seen);
    for (std::size_t column = 0; column < 5; ++column)
      EXPECT_EQ(AsStandard(row[column]), standard[seen].At(column).second ? *standard[seen].At(column).second : NativeValue())
          << "row " << seen << " column " << column;
  }
  EXPECT_EQ(seen, 3u);
  EXPECT_TRUE(Await(db->RawQueryPacked("SELECT k FROM t WHERE 0")).empty());
  Await(db->Close());
}

TEST_F(PackedQueryResultTest, AnAnswerOrCellsOfAnotherShapeAreRefused) {
  // One valid column list serves all the answers, so a refusal comes from the rest of the answer.
  // In the last case the row count is a valid 0, which leaves only the type of the cells to object
  // to.
  const NativeList columns{"a"};
  const struct {
    const char* what;
    NativeValue answer;
  } answers[] = {
      {"a standard answer", NativeMap{{"columns", columns}, {"rows", NativeList{}}}},
      {"no map", NativeList{}},
      {"a negative row count", NativeMap{{"columns", columns}, {"rowCount", -1}, {"cells", ""}}},
      {"cells of another type", NativeMap{{"columns", columns}, {"rowCount", 0}, {"cells", 1}}},
  };
  for (const auto& c : answers) {
    try {
      PackedQueryResult::FromAnswer(c.answer);
      ADD_FAILURE() << c.what;
    } catch (const std::domain_error& e) {
      // rfind with position 0 can match only at the start, so this checks the message's prefix and
      // leaves its ending free.
      EXPECT_EQ(std::string(e.what()).rfind("Unsupported packed query answer ", 0), 0u) << c.what;
    }
  }

  const struct {
    const char* what;
    int32_t rowCount;
    // The explicit lengths keep zero bytes that would otherwise end the string. "abc" is a literal
    // of its own because its letters are hex digits and would be taken into the escape before it.
    std::string cells;
  } malformed[] = {
      {"an integer that breaks off", 1, std::string("\x01\x02\x00", 3)},
      {"a text longer than the cells", 1, std::string("\x03\x09\x00\x00\x00" "abc", 8)},
      {"an unknown kind", 1, std::string("\x07", 1)},
      {"fewer rows than counted", 2, std::string("\x00", 1)},
      {"bytes after the last row", 1, std::string("\x00\x00", 2)},
  };
  for (const auto& c : malformed) {
    // This stands outside the try: the answer's outer shape is right, so it must be accepted, and
    // the damage may show only when the rows are walked.
    const PackedQueryResult rows =
        PackedQueryResult::FromAnswer(NativeMap{{"columns", columns}, {"rowCount", c.rowCount}, {"cells", c.cells}});
    try {
      // The body is empty because advancing alone must find the damage, even when no cell is asked
      // for.
      for (PackedQueryResult::Cursor row = rows.Rows(); row.Next();) {
      }
      ADD_FAILURE() << c.what;
    } catch (const std::domain_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Malformed packed rows: ", 0), 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
