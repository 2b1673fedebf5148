// [AppProperty] the framework's key-value store: initialisation with a full or bounded cache,
// writes through to the table at once (counted for syncing), reads from the cache with misses
// loaded, typed reads that fall back to the default, get-or-create and its error texts, removal,
// and the test double.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/storage/LruPropertyCache.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/storage/PropertyTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::PropertyStoreTest;

class AppPropertyTest : public PropertyStoreTest {};

// A storage whose every operation fails.
class BrokenStorage : public IPropertyStorage {
 public:
  // The co_return is never reached, but it makes this function a coroutine, so the exception is
  // kept in the returned task and surfaces when that task is awaited.
  static engine::Task<std::string> Fail() { throw std::runtime_error("disk gone"); co_return ""; }
  // With no coroutine keyword in its body, this is a plain function that throws at the call
  // itself, before a task exists. The other overrides that throw directly do the same, so the
  // store meets both kinds of failure.
  engine::Task<bool> SetProperty(PropertyKey, std::string) override { throw std::runtime_error("disk gone"); }
  engine::Task<std::optional<std::string>> GetProperty(PropertyKey) override { throw std::runtime_error("disk gone"); }
  engine::Task<std::string> GetOrCreateProperty(PropertyKey, std::function<std::string()>) override { return Fail(); }
  engine::Task<PropertyBundle> GetProperties(std::vector<PropertyKey>) override { throw std::runtime_error("disk gone"); }
  engine::Task<bool> SetProperties(PropertyBundle) override { throw std::runtime_error("disk gone"); }
  engine::Task<PropertyBundle> GetPropertiesByTag(std::string) override { throw std::runtime_error("disk gone"); }
  engine::Task<PropertyBundle> GetPropertiesByUsage(PropertyUsage) override { throw std::runtime_error("disk gone"); }
  engine::Task<bool> RemoveProperty(PropertyKey) override { throw std::runtime_error("disk gone"); }
  engine::Task<std::vector<PropertyKey>> RemoveAllWithTag(std::string) override { throw std::runtime_error("disk gone"); }
  engine::Task<PropertyBundle> LoadAllProperties() override { throw std::runtime_error("disk gone"); }
  engine::Task<std::vector<PropertyStorageRecord>> LoadAllPropertyRecords() override { throw std::runtime_error("disk gone"); }
  engine::Task<void> ClearProperties() override { throw std::runtime_error("disk gone"); }
};

TEST_F(AppPropertyTest, InitialisingLoadsEveryStoredValueIntoTheMirrorAndPicksTheCache) {
  // Must come before the first Initialize in this test, since afterwards there is an instance to
  // return.
  EXPECT_THROW(AppProperty::Instance(), std::logic_error);
  // The row is stored under "mavo@" plus the key's name, so PropertyKey::General("lt_days") finds
  // "mavo@lt_days". Both rows go in before Initialize so that it has something to load.
  PutRow("mavo@music", "1");
  PutRow("mavo@lt_days", "3");
  const PropertyBundle all = Await(AppProperty::Initialize(storage, AppProperty::InfiniteCacheSize));
  EXPECT_EQ(all.Count(), 2u);
  EXPECT_TRUE(Logged("MavoProperty initializing with full cache..."));
  // Cache() gives only the general type, so a dynamic_cast tells which kind was chosen: null would
  // mean another one.
  EXPECT_NE(dynamic_cast<FullPropertyCache*>(&AppProperty::Instance().Cache()), nullptr);
  ASSERT_TRUE(MavoProperty::IsActivated());
  // Read without Await: the mirror answers from memory with what Initialize loaded.
  EXPECT_EQ(MavoProperty::GetInt(PropertyKey::General("lt_days"), 0), 3);

  // A second Initialize replaces the store, this time with a limit of 256 keys. A size of 0 below
  // is refused before anything is replaced, so the LRU cache is still there afterwards.
  Await(AppProperty::Initialize(storage, 256));
  EXPECT_NE(dynamic_cast<LruPropertyCache*>(&AppProperty::Instance().Cache()), nullptr);
  EXPECT_THROW(Await(AppProperty::Initialize(storage, 0)), std::invalid_argument);
  EXPECT_NE(dynamic_cast<LruPropertyCache*>(&AppProperty::Instance().Cache()), nullptr) << "the store in use stays";
}

TEST_F(AppPropertyTest, WritesReachTheTableAtOnceAndAreCountedOncePerWrite) {
  AppProperty& store = Initialized();
  // The second argument is the tag. It does not become part of the stored key, which stays
  // "mavo@ap_coins".
  const PropertyKey coins = PropertyKey::General("ap_coins", "ads");
  EXPECT_TRUE(Await(store.SetInt(coins, 12)));
  EXPECT_EQ(RowOf("mavo@ap_coins")->v, "12") << "write-through, no delay";
  EXPECT_EQ(store.GetPendingSyncCount(), 1);

  PropertyBundle three;
  three.SetBool(PropertyKey::General("ap_a"), true);
  three.SetDouble(PropertyKey::General("ap_b"), 1.5);
  // 1 shifted by 40 is 1099511627776, too large for 32 bits, so a value cut to an int on its way
  // to the table would show in the row checked at the end.
  three.SetLong(PropertyKey::General("ap_c"), 1LL << 40);
  api->Clear();
  EXPECT_TRUE(Await(store.SetProperties(three)));
  // One insert per value, yet the pending count only goes from 1 to 2, because it counts write
  // calls and not rows.
  EXPECT_EQ(api->Count("insert"), 3);
  EXPECT_EQ(store.GetPendingSyncCount(), 2) << "a bundle counts once";
  api->Clear();
  EXPECT_TRUE(Await(store.SetProperties(PropertyBundle::Empty())));
  EXPECT_TRUE(api->Calls().empty()) << "an empty bundle sends nothing";
  store.ResetPendingSyncCount();
  EXPECT_EQ(store.GetPendingSyncCount(), 0);

  EXPECT_EQ(RowOf("mavo@ap_a")->v, "1");
  EXPECT_EQ(RowOf("mavo@ap_c")->v, "1099511627776");
}

// A value past the bound is refused with a line and nothing of it is kept, alone or in a bundle;
// one at the bound is stored.
TEST_F(AppPropertyTest, AValuePastTheBoundIsRefusedAndNothingOfItKept) {
  AppProperty& store = Initialized();
  const PropertyKey token = PropertyKey::General("ap_token");
  // The bound is 1 shifted by 20, or 1048576 bytes. One byte more gives the 1048577 in the log
  // line, which names the key without its "mavo@" prefix.
  EXPECT_FALSE(Await(store.SetString(token, std::string((1u << 20) + 1, 't'))));
  EXPECT_TRUE(LoggedStarting("refused to store ap_token: 1048577 bytes"));
  PropertyBundle bundle;
  // The small value is added ahead of the oversized one, so a store that wrote values before
  // checking them all could leave this one in the table.
  bundle.SetString(PropertyKey::General("ap_small"), "s");
  bundle.SetString(token, std::string((1u << 20) + 1, 't'));
  EXPECT_FALSE(Await(store.SetProperties(bundle)));
  EXPECT_FALSE(RowOf("mavo@ap_token"));
  EXPECT_FALSE(RowOf("mavo@ap_small")) << "a refused bundle keeps none of its values";
  EXPECT_EQ(Await(store.GetStringOrNull(token, "none")), "none");
  // Neither refusal above is counted, so there is nothing to sync.
  EXPECT_EQ(store.GetPendingSyncCount(), 0);
  EXPECT_TRUE(Await(store.SetString(token, std::string(1u << 20, 't'))));
  EXPECT_EQ(RowOf("mavo@ap_token")->v.size(), 1u << 20);
}

TEST_F(AppPropertyTest, ReadsComeFromTheCacheAndAMissIsLoadedOnce) {
  AppProperty& store = Initialized();
  // These rows go straight into the table after the store was initialised, so the cache does not
  // know them and the first read of each has to query.
  PutRow("mavo@ap_flag", "true");
  PutRow("mavo@ap_count", "x7");
  PutRow("mavo@ap_level", "42");
  api->Clear();
  EXPECT_FALSE(Await(store.GetBool(PropertyKey::General("ap_flag"), true))) << "only \"1\" is true";
  // "x7" is not a number as a whole, so the typed read gives the default 5, and the OrNull form
  // gives nothing. No digits are picked out of it.
  EXPECT_EQ(Await(store.GetInt(PropertyKey::General("ap_count"), 5)), 5);
  EXPECT_EQ(Await(store.GetIntOrNull(PropertyKey::General("ap_count"))), std::nullopt);
  EXPECT_EQ(Await(store.GetLong(PropertyKey::General("ap_level"), 0)), 42);
  EXPECT_EQ(Await(store.GetDoubleOrNull(PropertyKey::General("ap_level"))), 42.0);
  EXPECT_EQ(Await(store.GetStringOrNull(PropertyKey::General("ap_none"), "fallback")), "fallback");
  EXPECT_EQ(Await(store.GetString(PropertyKey::General("ap_none"), "d")), "d");
  // One query for ap_flag, one for ap_count, one for ap_level and two for ap_none make 5. The
  // second typed reads of ap_count and ap_level use the cached text.
  EXPECT_EQ(api->Count("query"), 5) << "each row read once; a missing key is asked for each time";
  (void)Await(store.GetString(PropertyKey::General("ap_level"), ""));
  EXPECT_EQ(api->Count("query"), 5);
}

TEST_F(AppPropertyTest, TheKeyPastABoundedCacheIsDroppedAndReadFromTheTableAgain) {
  // 257 rows, numbered 0 to 256: one more than the cache can hold.
  for (int i = 0; i <= 256; ++i) PutRow("mavo@lru_row_" + std::to_string(i), std::to_string(i));
  AppProperty& store = Initialized(256);
  auto key = [](int i) { return PropertyKey::General("lru_row_" + std::to_string(i)); };
  // Reading 0 to 255 in order fills the cache exactly and leaves 0 as the oldest entry.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Await(store.GetInt(key(i), -1)), i);
  api->Clear();
  EXPECT_EQ(Await(store.GetInt(key(1), -1)), 1);
  EXPECT_EQ(api->Count("query"), 0) << "cached";
  EXPECT_EQ(Await(store.GetInt(key(256), -1)), 256);  // the 257th key: 0 was used least recently
  EXPECT_EQ(api->Count("query"), 1);
  EXPECT_EQ(Await(store.GetInt(key(0), -1)), 0);
  EXPECT_EQ(api->Count("query"), 2) << "the dropped key is read from the table again";
}

TEST_F(AppPropertyTest, GetOrCreateKeepsAStoredValueAndNamesTheFailureOfItsType) {
  AppProperty& store = Initialized();
  PutRow("mavo@ap_made", "7");
  int calls = 0;
  // The stored 7 wins and the factory is not run, so calls is still 0 here. The next line runs it
  // once: calls becomes 1 and the value 1 * 10 = 10, which is also written to the table.
  EXPECT_EQ(Await(store.GetOrCreateInt(PropertyKey::General("ap_made"), [&] { return ++calls; })), 7);
  EXPECT_EQ(Await(store.GetOrCreateLong(PropertyKey::General("ap_new"), [&] { return int64_t{++calls} * 10; })), 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(RowOf("mavo@ap_new")->v, "10");
  EXPECT_TRUE(Await(store.GetOrCreateBool(PropertyKey::General("ap_bool"), [] { return true; })));
  EXPECT_EQ(RowOf("mavo@ap_bool")->v, "1");

  // Built through its constructor, since Initialize loads the stored values and this storage fails
  // at that.
  auto broken = std::make_shared<AppProperty>(std::make_shared<BrokenStorage>(), std::make_shared<FullPropertyCache>());
  // The factory's value is the answer, and the error names the type (the long one the int's text).
  auto errors = [](const char* text) {
    // Counts exact matches among the records so far, so the numbers add up over the test: the int
    // call brings its text to 1, and the long call, logging the same text, to 2.
    const auto records = Log::DumpRecords("AppProperty");
    return std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.Message() == text; });
  };
  EXPECT_TRUE(Await(broken->GetOrCreateBool(PropertyKey::General("b"), [] { return true; })));
  EXPECT_EQ(errors("getOrCreateBool error!"), 1);
  EXPECT_EQ(Await(broken->GetOrCreateInt(PropertyKey::General("i"), [] { return 3; })), 3);
  EXPECT_EQ(errors("getOrCreateInt error!"), 1);
  EXPECT_EQ(Await(broken->GetOrCreateLong(PropertyKey::General("l"), [] { return int64_t{4}; })), 4);
  EXPECT_EQ(errors("getOrCreateInt error!"), 2);
  EXPECT_EQ(Await(broken->GetOrCreateDouble(PropertyKey::General("d"), [] { return 0.5; })), 0.5);
  EXPECT_EQ(errors("getOrCreateDouble error!"), 1);
  EXPECT_EQ(Await(broken->GetOrCreateString(PropertyKey::General("s"), [] { return std::string("t"); })), "t");
  EXPECT_EQ(errors("getOrCreateString error!"), 1);
  // Get-or-create can answer with the factory's value when storage fails, but a plain write has no
  // such answer, so the failure reaches the caller and the write is not counted.
  EXPECT_FALSE(FailureText(broken->SetString(PropertyKey::General("s"), "v")).empty()) << "a storage failure fails the write";
  EXPECT_EQ(broken->GetPendingSyncCount(), 0);
}

TEST_F(AppPropertyTest, RemovalDropsTheCachedValuesToo) {
  AppProperty& store = Initialized();
  Await(store.SetString(PropertyKeys::DeletedAccountHeaders("a"), "{}"));
  Await(store.SetString(PropertyKeys::DeletedAccountHeaders("b"), "{}"));
  Await(store.SetString(PropertyKeys::AccountProfile(), "p"));
  // The removed keys come back: two carry the tag, while the account profile does not and stays
  // until its own removal below.
  EXPECT_EQ(Await(store.RemoveAllWithTag("deleted_account")).size(), 2u);
  // Answering "gone" needs the value to be out of both places, since a leftover cache entry would
  // be returned without asking the table.
  EXPECT_EQ(Await(store.GetString(PropertyKeys::DeletedAccountHeaders("a"), "gone")), "gone");
  EXPECT_TRUE(Await(store.Remove(PropertyKeys::AccountProfile())));
  EXPECT_EQ(Await(store.GetString(PropertyKeys::AccountProfile(), "gone")), "gone");

  Await(store.SetString(PropertyKey::General("ap_kept", "consent"), "k"));
  // Emptied so that the value can come only from the table, and its presence in the cache
  // afterwards only from LoadValuesByTag.
  store.Cache().Clear();
  EXPECT_EQ(Await(store.LoadValuesByTag("consent")).Count(), 1u);
  std::string cached;
  EXPECT_TRUE(store.Cache().TryGet(PropertyKey::General("ap_kept", "consent"), cached)) << "loaded values enter the cache";
  Await(store.ClearProperties());
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(store.Cache().Count(), 0);
}

TEST_F(AppPropertyTest, TheMockStandsInWhileSet) {
  AppProperty& real = Initialized();
  auto mock = std::make_shared<AppProperty>(storage, std::make_shared<FullPropertyCache>());
  AppProperty::SetMock(mock);
  // Compares addresses, because both stores sit on the same storage and could give equal answers.
  EXPECT_EQ(&AppProperty::Instance(), mock.get());
  // Null takes the mock away and uncovers the store made by Initialize, which was kept all along
  // and not built again.
  AppProperty::SetMock(nullptr);
  EXPECT_EQ(&AppProperty::Instance(), &real);
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
