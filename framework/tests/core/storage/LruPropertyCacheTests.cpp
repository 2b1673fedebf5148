// [LruPropertyCache] a bounded cache of property values that drops the least recently used, and
// the full cache it stands beside.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/storage/LruPropertyCache.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::storage {
namespace {

PropertyKey KeyN(int n) { return PropertyKey::General("lru_" + std::to_string(n)); }

FRAMEWORK_PROCESS_TEST(LruPropertyCache, TheEntryPastTheCapacityDropsTheLeastRecentlyUsed) {
  LruPropertyCache cache(256);
  for (int i = 0; i < 256; ++i) cache.Set(KeyN(i), std::to_string(i));
  std::string value;
  ASSERT_TRUE(cache.TryGet(KeyN(0), value));  // 0 is used again: 1 is now the oldest
  cache.Set(KeyN(256), "256");
  EXPECT_EQ(cache.Count(), 256);
  EXPECT_FALSE(cache.TryGet(KeyN(1), value));
  EXPECT_TRUE(cache.TryGet(KeyN(0), value));
  EXPECT_EQ(value, "0");
  EXPECT_TRUE(cache.TryGet(KeyN(256), value));
  EXPECT_EQ(cache.Snapshot().Count(), 256u);
  cache.Remove(KeyN(256));
  EXPECT_FALSE(cache.TryGet(KeyN(256), value));
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

FRAMEWORK_PROCESS_TEST(LruPropertyCache, AFullCacheKeepsEveryValueAndLoadsAMissOnce) {
  FullPropertyCache cache;
  PropertyBundle all;
  for (int i = 0; i < 1000; ++i) all.SetInt(KeyN(i), i);
  cache.AddAll(all);
  EXPECT_EQ(cache.Count(), 1000);
  int loads = 0;
  auto loader = [&loads](const PropertyKey&) {
    ++loads;
    return engine::FromResult(std::optional<std::string>("loaded"));
  };
  EXPECT_EQ(cache.GetOrLoad(KeyN(5), loader).Result(), "5");
  EXPECT_EQ(cache.GetOrLoad(KeyN(5000), loader).Result(), "loaded");
  EXPECT_EQ(cache.GetOrLoad(KeyN(5000), loader).Result(), "loaded");
  EXPECT_EQ(loads, 1) << "a found value enters the cache";
  auto none = [](const PropertyKey&) { return engine::FromResult(std::optional<std::string>()); };
  EXPECT_FALSE(cache.GetOrLoad(KeyN(6000), none).Result());
  EXPECT_EQ(cache.Count(), 1001) << "a missing one does not";
  EXPECT_EQ(cache.Snapshot().GetInt(KeyN(999), -1), 999);
}

// The full cache finds entries by the text of the key it stores: a key read from a row (owned by
// nobody else) that is replaced by another definition of the same combined key, then dropped, must
// leave the entry found under the new one.
FRAMEWORK_PROCESS_TEST(LruPropertyCache, AFullCacheEntryReplacedByAnotherDefinitionStaysFound) {
  FullPropertyCache cache;
  auto rowKey = [](const char* tag) {
    PropertyEntity row;
    row.k = "mavo@replaced_by_row";
    row.g = "mavo";
    row.t = tag;
    return PropertyKey::From(row);
  };
  cache.Set(rowKey("first"), "1");
  cache.Set(rowKey("second"), "2");
  PropertyBundle more;
  more.SetString(rowKey("third"), "3");
  cache.AddAll(more);
  std::string value;
  ASSERT_TRUE(cache.TryGet(rowKey("any"), value));
  EXPECT_EQ(value, "3");
  EXPECT_EQ(cache.Count(), 1);
  const PropertyBundle snapshot = cache.Snapshot();
  ASSERT_EQ(snapshot.Count(), 1u);
  EXPECT_EQ(snapshot.begin()->first.Tag(), "third");
  cache.Remove(rowKey("any"));
  EXPECT_FALSE(cache.TryGet(rowKey("any"), value));
}

// The full cache shares the bundle it is filled from and the snapshots it hands out: a change on
// either side must never show on the other.
FRAMEWORK_PROCESS_TEST(LruPropertyCache, AFullCacheAndTheBundlesItSharesChangeApart) {
  PropertyBundle loaded;
  for (int i = 0; i < 3; ++i) loaded.SetInt(KeyN(i), i);
  FullPropertyCache cache;
  cache.AddAll(loaded);
  const PropertyBundle before = cache.Snapshot();
  cache.Set(KeyN(0), "changed");
  cache.Set(KeyN(9), "9");
  cache.Remove(KeyN(1));
  loaded.SetString(KeyN(2), "changed outside");
  loaded.Remove(KeyN(0));
  EXPECT_EQ(before.Count(), 3u);
  EXPECT_EQ(before.GetInt(KeyN(0), -1), 0);
  EXPECT_EQ(before.GetInt(KeyN(2), -1), 2);
  EXPECT_EQ(loaded.Count(), 2u);
  EXPECT_EQ(loaded.GetString(KeyN(2)), "changed outside");
  std::string value;
  ASSERT_TRUE(cache.TryGet(KeyN(0), value));
  EXPECT_EQ(value, "changed");
  ASSERT_TRUE(cache.TryGet(KeyN(2), value));
  EXPECT_EQ(value, "2");
  EXPECT_FALSE(cache.TryGet(KeyN(1), value));
  EXPECT_EQ(cache.Count(), 3);
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
