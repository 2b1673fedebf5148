// [QueryResult] both answer forms of a query, a repeated column name, and an answer of neither.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/storage/QueryResult.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/core/native/NativeTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

// These tests feed hand-made native answers to QueryResult::FromAnswer and read them back through
// rows. One form is a map with "columns" and "rows", the other a list of maps; both end up as the
// same indexable, iterable rows. An answer that fits neither form must raise a domain_error.
FRAMEWORK_PROCESS_TEST(QueryResult, ReadsTheStandardFormByColumnNameWithARepeatedNameAtItsLastPosition) {
  QueryResult rows = QueryResult::FromAnswer(NativeMap{{"columns", NativeList{"k", "v", "k"}},
                                                       {"rows", NativeList{NativeList{"a", 1, "last"}, NativeList{"b", 2, "z"}}}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(*rows[0].Find("v"), NativeValue(1));
  // "k" stands at positions 0 and 2, so the lookup gives "last" and not "a". The row still counts
  // three values, as the Count check below shows.
  EXPECT_EQ(*rows[0].Find("k"), NativeValue("last"));
  EXPECT_EQ(rows[1].Find("missing"), nullptr);
  EXPECT_EQ(rows[1].Count(), 3u);
  int seen = 0;
  for (const QueryRow& row : rows) seen += row.Find("v") ? 1 : 0;
  EXPECT_EQ(seen, 2);
}

FRAMEWORK_PROCESS_TEST(QueryResult, ReadsTheMapFormAndRefusesAnyOtherAnswer) {
  QueryResult rows = QueryResult::FromAnswer(NativeList{NativeMap{{"a", 1}}, NativeMap{{"b", "x"}}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(*rows[0].Find("a"), NativeValue(1));
  EXPECT_EQ(rows[1].Columns(), std::vector<std::string>{"b"});
  EXPECT_TRUE(QueryResult().empty());

  // The third answer is a list like the map form, but its element is a number, so the elements
  // have to be checked too.
  for (const NativeValue& answer : {NativeValue(3), NativeValue("rows"), NativeValue(NativeList{1})}) {
    try {
      QueryResult::FromAnswer(answer);
      ADD_FAILURE() << answer.ToText();
    } catch (const std::domain_error& e) {
      // Comparing rfind from position 0 with 0 is a prefix test; the type named after it is left
      // open.
      EXPECT_EQ(std::string(e.what()).rfind("Unsupported queryResult type ", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
