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

}  // namespace
}  // namespace mavo::sdk::framework::storage
