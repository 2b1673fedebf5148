// [SqlitePropertyStorage] the property rows in "properties": one row per key written with REPLACE
// and the time of the write, reads by key, keys, tag and usage, removal (by tag: exactly the keys
// deleted), the statements sent, and rows that cannot be read skipped with a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/storage/PropertyTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::PropertyStoreTest;

class SqlitePropertyStorageTest : public PropertyStoreTest {};

TEST_F(SqlitePropertyStorageTest, TheSameKeyTwiceLeavesOneRowWithTheLaterTime) {
  const PropertyKey key = PropertyKey::DeviceScopeSetting("orientation_lock", "ui");
  // Drops the calls recorded while the database was opened, so that Statements()[0] below is the
  // first write.
  api->Clear();
  EXPECT_TRUE(Await(storage->SetProperty(key, "portrait")));
  // The clock is fixed and moves only when set. Without this step both writes would carry kStart,
  // and the row could not show which write's time it holds.
  DateTimeUtils::Clock().SetFixedUnixMs(kStart + 5000);
  EXPECT_TRUE(Await(storage->SetProperty(key, "landscape")));
  EXPECT_EQ(RowCount(), 1);
  // The row is looked up by the combined key, which joins group and name; the tag "ui" is not part
  // of it.
  const auto row = RowOf("mavo@orientation_lock");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->v, "landscape");
  EXPECT_EQ(row->s, 1);
  EXPECT_EQ(row->upt, kStart + 5000);
  // Both writes reach the plug-in as inserts; REPLACE is what removes the earlier row, so the
  // count of rows stays 1.
  ASSERT_EQ(api->Count("insert"), 2);
  EXPECT_EQ(api->Statements()[0], "INSERT OR REPLACE INTO properties (k, v, g, u, t, s, upt) VALUES (?, ?, ?, ?, ?, ?, ?)");
  EXPECT_EQ(Await(storage->GetProperty(key)), "landscape");
  EXPECT_FALSE(Await(storage->GetProperty(PropertyKey::General("never_set"))));
  EXPECT_EQ(api->Statements().back(), "SELECT * FROM properties WHERE k = ?");
}

TEST_F(SqlitePropertyStorageTest, ReadsByKeysTagAndUsageAndTheRecordsWithTheirTimes) {
  PropertyBundle values;
  // Tag and usage overlap in one row only: "consent" covers s_a and s_b, Setting covers s_b and
  // s_c. Each query must therefore answer two of the three rows, and not the same two.
  values.SetString(PropertyKey::General("s_a", "consent"), "a");
  values.SetString(PropertyKey::Setting("s_b", "consent"), "b");
  values.SetString(PropertyKey::Setting("s_c", "ads"), "c");
  api->Clear();
  EXPECT_TRUE(Await(storage->SetProperties(values)));
  EXPECT_EQ(api->Count("execute"), 2) << "one transaction: BEGIN and COMMIT";
  EXPECT_EQ(api->Count("insert"), 3);

  auto byTag = Await(storage->GetPropertiesByTag("consent"));
  EXPECT_EQ(byTag.Count(), 2u);
  EXPECT_EQ(byTag.GetString(PropertyKey::Setting("s_b", "consent"), ""), "b");
  auto byUsage = Await(storage->GetPropertiesByUsage(PropertyUsage::Setting));
  EXPECT_EQ(byUsage.Count(), 2u);
  EXPECT_TRUE(byUsage.Contains(PropertyKey::Setting("s_c", "ads")));
  // s_a is asked for without the tag it was written with and is still found, as the match goes by
  // the combined key. s_z was never stored and is simply left out, so three keys give two values.
  auto some = Await(storage->GetProperties({PropertyKey::General("s_a"), PropertyKey::Setting("s_c", "ads"), PropertyKey::General("s_z")}));
  EXPECT_EQ(some.Count(), 2u);
  // The first entry is s_a. The key passed in had no tag, so the "consent" seen here can only come
  // from the row.
  auto it = some.begin();
  EXPECT_EQ(it->first.Tag(), "consent") << "keys read back carry the row's tag";

  const auto records = Await(storage->LoadAllPropertyRecords());
  ASSERT_EQ(records.size(), 3u);
  // The clock stood still during the bulk write, so the records share one time.
  EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.updatedAt == kStart; }));
  EXPECT_EQ(Await(storage->LoadAllProperties()).Count(), 3u);
  EXPECT_EQ(api->Statements().back(), "SELECT * FROM properties");
  Await(storage->ClearProperties());
  EXPECT_EQ(api->Statements().back(), "DELETE FROM properties");
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(SqlitePropertyStorageTest, ABulkWriteWithOneRefusedRowWritesNone) {
  // The trigger refuses the middle one of three keys, so an insert has already succeeded when the
  // write fails. The count of 0 below thus shows that the rollback undid it, not that nothing had
  // been written.
  Await(Db().Execute("CREATE TRIGGER refuse BEFORE INSERT ON properties WHEN NEW.k = 'mavo@bulk_b' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  PropertyBundle values;
  for (const char* name : {"bulk_a", "bulk_b", "bulk_c"}) values.SetString(PropertyKey::General(name), name);
  EXPECT_NE(FailureText(storage->SetProperties(values)), "");
  EXPECT_EQ(api->Statements().back(), "ROLLBACK");
  EXPECT_EQ(RowCount(), 0) << "rolled back";
  // Without this key the trigger no longer fires. The same bundle then goes through, which also
  // shows that the failed transaction was closed, as SQLite refuses a BEGIN inside an open one.
  values.Remove(PropertyKey::General("bulk_b"));
  EXPECT_TRUE(Await(storage->SetProperties(values))) << "the next transaction runs";
  EXPECT_EQ(RowCount(), 2);
}

TEST_F(SqlitePropertyStorageTest, RemovingByTagAnswersExactlyTheKeysDeleted) {
  Await(storage->SetProperty(PropertyKeys::DeletedAccountHeaders("u1"), "{}"));
  Await(storage->SetProperty(PropertyKeys::DeletedAccountHeaders("u2"), "{}"));
  // This row has another tag and must outlive the removal; it is the one row counted afterwards.
  Await(storage->SetProperty(PropertyKeys::AccountProfile(), "profile"));
  const auto removed = Await(storage->RemoveAllWithTag("deleted_account"));
  std::vector<std::string> names;
  for (const PropertyKey& key : removed) names.push_back(key.Key());
  // Sorted so that the check does not depend on the order in which the removed keys are answered.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mavo@deleted_account_headers_u1", "mavo@deleted_account_headers_u2"}));
  EXPECT_EQ(RowCount(), 1);
  EXPECT_TRUE(Await(storage->RemoveAllWithTag("deleted_account")).empty());

  EXPECT_TRUE(Await(storage->RemoveProperty(PropertyKeys::AccountProfile())));
  EXPECT_FALSE(Await(storage->RemoveProperty(PropertyKeys::AccountProfile()))) << "no row, no success";
  EXPECT_EQ(api->Statements().back(), "DELETE FROM properties WHERE k = ?");
}

TEST_F(SqlitePropertyStorageTest, GetOrCreateStoresTheFactorysValueOnceAndKeepsAStoredOne) {
  const PropertyKey key = PropertyKey::General("made_once");
  int made = 0;
  // Counts its runs. The second call passes a different factory, so a wrongly replaced value would
  // show as "second" and a repeated run of this one as a count above 1.
  auto factory = [&made] {
    ++made;
    return std::string("first");
  };
  EXPECT_EQ(Await(storage->GetOrCreateProperty(key, factory)), "first");
  EXPECT_EQ(Await(storage->GetOrCreateProperty(key, [] { return std::string("second"); })), "first");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(RowOf("mavo@made_once")->v, "first");
}

TEST_F(SqlitePropertyStorageTest, ALoadReadsEveryRowWhateverTheTablesOrder) {
  // Keys one inside another, differing only far past their shared start, of other groups and
  // beyond ASCII, stored out of their order.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"mavo@b", "mavo"},        {"mavo@a", "mavo"},
      {"mavo@ab", "mavo"},       {"mavo@abcdefghijklmn2", "mavo"},
      {"mavo@abcdefghijklmn1", "mavo"}, {"kit@x", "kit"},
      {"mavo@\xc3\xa9t\xc3\xa9", "mavo"}, {"mavo@a\x7f", "mavo"},
  };
  // The rows go in by plain SQL, past the storage's own write path, so the test alone decides
  // their keys, groups and order.
  for (const auto& [k, g] : rows) PutRow(k, "v " + k, g);
  std::vector<std::string> keys;
  for (const auto& [k, g] : rows) keys.push_back(k);
  // std::string compares bytes as unsigned values: "mavo@a\x7f" comes after "mavo@abcdefghijklmn2"
  // but before "mavo@b", and the key beginning with \xc3 comes last. The loaded bundle must
  // iterate in exactly this order.
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> loaded;
  for (const auto& [key, value] : Await(storage->LoadAllProperties())) {
    loaded.push_back(key.Key());
    EXPECT_EQ(value, "v " + key.Key());
  }
  EXPECT_EQ(loaded, keys);

  std::vector<PropertyKey> wanted;
  // 7 and 1200 share no factor, so each number from 0 to 1199 comes up once, out of order: 0, 7,
  // 14 and so on to 1197 at i = 171, then 4 at i = 172.
  for (int i = 0; i < 1200; ++i) wanted.push_back(PropertyKey::General("many_" + std::to_string((i * 7) % 1200)));
  PropertyBundle many;
  // Only every second key is stored, so 600 of the 1200 asked for are absent. Each value is its
  // key's own name, which would expose a value merged under the wrong key.
  for (std::size_t i = 0; i < wanted.size(); i += 2) many.SetString(wanted[i], wanted[i].Name());
  Await(storage->SetProperties(many));
  const PropertyBundle found = Await(storage->GetProperties(wanted));
  EXPECT_EQ(found.Count(), 600u) << "three queries of at most 500 keys, merged";
  for (const auto& [key, value] : many) EXPECT_EQ(found.GetString(key, ""), value);
}

TEST_F(SqlitePropertyStorageTest, ARowThatIsNotAPropertyIsSkippedWithAWarning) {
  PutRow("mavo@good", "1");
  PutRow("elsewhere@bad", "2", "mavo");  // the key does not begin with its group
  const auto all = Await(storage->LoadAllProperties());
  EXPECT_EQ(all.Count(), 1u);
  EXPECT_EQ(all.GetString(PropertyKey::General("good"), ""), "1");
  const auto warnings = Log::DumpRecords("AppPropertyStorage");
  ASSERT_EQ(warnings.size(), 1u);
  // The index counts from 0, so 1 is the second row read. The message names the columns but not
  // the row's key or value.
  EXPECT_EQ(warnings[0].Message(), "[SqlitePropertyStorage] property row conversion failed. index=1, columns=k,v,g,u,t,s,upt");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
