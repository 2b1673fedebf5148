// [MavoProperty] the synchronous mirror of the property store: writes before activation kept aside
// and merged (and persisted) when it activates, the activation's log lines and argument errors,
// writes afterwards persisted through the store, and cached numbers that do not parse replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/tests/core/storage/PropertyTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::PropertyStoreTest;

// Follows the static mirror through its life: setters called before activation, activation with an
// empty or a filled cache, then reads and writes afterwards. Two caches are in play, the one
// handed to Activate, which the mirror answers from, and another inside the AppProperty that
// Store() builds. Checks that a value was persisted therefore read the table or the storage
// beneath both, never the mirror itself.
class MavoPropertyTest : public PropertyStoreTest {
 protected:
  // Gives the AppProperty its own cache over the fixture's storage, so a value the mirror holds
  // cannot pass for one the store was given.
  std::shared_ptr<AppProperty> Store() {
    return std::make_shared<AppProperty>(storage, std::make_shared<FullPropertyCache>());
  }
  // Statements outside a transaction run in the order sent: this read comes after every write
  // handed over before it.
  std::optional<std::string> Stored(const PropertyKey& key) { return Await(storage->GetProperty(key)); }
};

TEST_F(MavoPropertyTest, WritesBeforeActivationAreKeptAsideThenMergedAndPersisted) {
  // The try block is there to compare the message, which EXPECT_THROW would not do; an exception
  // of another type escapes and fails the test.
  try {
    MavoProperty::Instance();
    ADD_FAILURE() << "no instance before activation";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "MavoProperty is not activated. Call Activate() first.");
  }
  MavoProperty::SetBool(PropertyKey::General("mp_bool"), true);
  MavoProperty::SetInt(PropertyKey::General("mp_int"), 4);
  MavoProperty::SetLong(PropertyKey::General("mp_long"), 5);
  MavoProperty::SetDouble(PropertyKey::General("mp_double"), 0.5);
  MavoProperty::SetString(PropertyKey::General("mp_string"), "s");
  EXPECT_TRUE(Logged("SetBool called before initialization. Value is cached locally."));
  EXPECT_TRUE(Logged("SetDouble called before initialization. Value is cached locally."));
  EXPECT_TRUE(Logged("SetString called before initialization."));
  const auto records = Log::DumpRecords("MavoProperty");
  // Counts exact texts because finding the line once would not show that both SetInt and SetLong
  // wrote it.
  EXPECT_EQ(std::count_if(records.begin(), records.end(),
                          [](const auto& r) { return r.Message() == "SetInt called before initialization. Value is cached locally."; }),
            2)
      << "the long setter logs the int's text";
  // Must come before Activate, which writes the waiting values to the table.
  EXPECT_EQ(RowCount(), 0) << "nothing is written before activation";

  // Both the table and the new cache are empty here, so the five entries reported at the end can
  // only be the five values set above: dormantCount goes from 5 to 0 as cacheCount goes from 0 to
  // 5.
  Await(MavoProperty::Activate(std::make_shared<FullPropertyCache>(), Store()));
  EXPECT_TRUE(Logged("ActivateInternal start. initialized=False, cacheCount=0, dormantCount=5."));
  EXPECT_TRUE(Logged("ActivateInternal: pre-initialized dormant merge, pendingCount=5."));
  EXPECT_TRUE(Logged("ActivateInternal: initialized flag set."));
  EXPECT_TRUE(Logged("ActivateInternal complete. cacheCount=5, dormantCount=0."));
  EXPECT_TRUE(MavoProperty::GetBool(PropertyKey::General("mp_bool")));
  EXPECT_EQ(MavoProperty::GetLong(PropertyKey::General("mp_long")), 5);
  EXPECT_EQ(RowOf("mavo@mp_int")->v, "4");
  EXPECT_EQ(RowOf("mavo@mp_double")->v, "0.5");
}

TEST_F(MavoPropertyTest, AnEmptyCacheIsFilledFromTheStoreOnActivation) {
  // The rows must be in place before Activate, since it is activation that loads them into the
  // empty cache.
  PutRow("mavo@mp_old", "old");
  PutRow("mavo@mp_older", "older");
  Await(MavoProperty::Activate(std::make_shared<FullPropertyCache>(), Store()));
  EXPECT_TRUE(Logged("ActivateInternal: cache is empty, loading all properties."));
  EXPECT_TRUE(Logged("ActivateInternal: loaded 2 properties into cache."));
  EXPECT_EQ(MavoProperty::GetString(PropertyKey::General("mp_old")), "old");
}

TEST_F(MavoPropertyTest, AfterActivationWritesReachTheCacheAtOnceAndTheTableThroughTheStore) {
  // A null cache or a null store is refused, and neither refusal leaves the mirror half activated:
  // IsActivated stays false and the valid call further down still succeeds.
  EXPECT_THROW(Await(MavoProperty::Activate(nullptr, Store())), std::invalid_argument);
  EXPECT_THROW(Await(MavoProperty::Activate(std::make_shared<FullPropertyCache>(), nullptr)), std::invalid_argument);
  EXPECT_FALSE(MavoProperty::IsActivated());
  auto cache = std::make_shared<FullPropertyCache>();
  // One entry is enough to make the cache count as filled, so activation skips loading; rows
  // present only in the table would not be brought in.
  cache->Set(PropertyKey::General("mp_seen"), "1");
  // Drops the calls recorded so far, so the query count below covers activation alone.
  api->Clear();
  Await(MavoProperty::Activate(cache, Store()));
  EXPECT_EQ(api->Count("query"), 0) << "a filled cache is not loaded again";

  MavoProperty::SetInt(PropertyKey::General("mp_after"), 9);
  // Nothing is awaited between the set and this read, so the value has to come from the cache; the
  // next line then waits for the table.
  EXPECT_EQ(MavoProperty::GetInt(PropertyKey::General("mp_after")), 9);
  EXPECT_EQ(Stored(PropertyKey::General("mp_after")), "9");
  // The mirror keeps the caller's cache object itself, not a copy, so changes made through the
  // caller's pointer show in later reads.
  EXPECT_EQ(&MavoProperty::Instance().Cache(), cache.get());
}

TEST_F(MavoPropertyTest, ACachedNumberThatDoesNotParseIsReplacedByTheFactorysValue) {
  auto cache = std::make_shared<FullPropertyCache>();
  cache->Set(PropertyKey::General("mp_n"), "n/a");
  cache->Set(PropertyKey::General("mp_ok"), "12");
  Await(MavoProperty::Activate(cache, Store()));
  // "n/a" is no integer, so the factory runs and its 3 takes the place of the bad text in the
  // cache and in the table.
  EXPECT_EQ(MavoProperty::GetOrCreateInt(PropertyKey::General("mp_n"), [] { return 3; }), 3);
  EXPECT_TRUE(Logged("GetOrCreateInt found invalid cached value."));
  EXPECT_EQ(MavoProperty::GetInt(PropertyKey::General("mp_n")), 3);
  EXPECT_EQ(Stored(PropertyKey::General("mp_n")), "3");
  // "12" parses, so the stored number wins and the factory's 0 is not used.
  EXPECT_EQ(MavoProperty::GetOrCreateLong(PropertyKey::General("mp_ok"), [] { return int64_t{0}; }), 12);
  // Plants a bad text directly in the shared cache after activation, passing by the mirror's
  // setters.
  cache->Set(PropertyKey::General("mp_d"), "x");
  EXPECT_EQ(MavoProperty::GetOrCreateDouble(PropertyKey::General("mp_d"), [] { return 2.5; }), 2.5);
  EXPECT_TRUE(Logged("GetOrCreateDouble found invalid cached value."));
  EXPECT_EQ(MavoProperty::GetOrCreateLong(PropertyKey::General("mp_missing"), [] { return int64_t{8}; }), 8);
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
