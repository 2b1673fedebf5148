// [LruCache] eviction order, removal reports, loading and concurrent use.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "framework/core/utils/LruCache.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using Removed = std::vector<std::pair<std::string, int>>;

// Exercises a bounded cache that drops the entry unused for longest: its order and removal
// reports, its refusal of bad capacities, filling it on a miss directly or through a task, and use
// from several threads. Reads count as use just as writes do, so a lookup can change which entry
// leaves next.
FRAMEWORK_TEST(LruCache, TheLeastRecentlyUsedEntryLeavesAndIsReported) {
  Removed removed;
  LruCache<std::string, int> cache(2, [&](const std::string& k, const int& v) { removed.emplace_back(k, v); });
  cache.Set("a", 1);
  cache.Set("b", 2);
  int value = 0;
  // Reading a makes b the oldest of the two, so adding c to the full cache pushes out b.
  ASSERT_TRUE(cache.TryGet("a", value));
  EXPECT_EQ(value, 1);
  cache.Set("c", 3);
  // Keys come most recent first.
  EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(removed, (Removed{{"b", 2}}));
  EXPECT_FALSE(cache.TryGet("b", value));

  cache.Set("a", 10);  // a replacement is not reported
  EXPECT_EQ(removed.size(), 1u);
  EXPECT_TRUE(cache.Remove("c"));
  EXPECT_FALSE(cache.Remove("c"));
  cache.AddAll(std::map<std::string, int>{{"x", 7}});
  EXPECT_EQ(cache.Snapshot(), (std::unordered_map<std::string, int>{{"a", 10}, {"x", 7}}));
  cache.Clear();
  // Evicted, removed and cleared entries are all reported. Clear goes from the most recent to the
  // oldest, so x comes before a.
  EXPECT_EQ(removed, (Removed{{"b", 2}, {"c", 3}, {"x", 7}, {"a", 10}}));
  EXPECT_EQ(cache.Count(), 0);
}

FRAMEWORK_TEST(LruCache, ACapacityBelowOneIsRefused) {
  try {
    LruCache<int, int> cache(0);
    ADD_FAILURE() << "a cache of capacity 0 was made";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Capacity must be greater than 0");
  }
  // The extra parentheses keep the macro from splitting its argument at the comma between the
  // template arguments.
  EXPECT_THROW((LruCache<int, int>(-1)), std::invalid_argument);
}

FRAMEWORK_TEST(LruCache, GetOrAddCallsTheProviderOnlyOnAMiss) {
  LruCache<int, std::string> cache(4);
  int calls = 0;
  auto provider = [&](int key) {
    ++calls;
    return std::to_string(key * 2);
  };
  EXPECT_EQ(cache.GetOrAdd(3, provider), "6");
  EXPECT_EQ(cache.GetOrAdd(3, provider), "6");
  EXPECT_EQ(calls, 1);
}

FRAMEWORK_TEST(LruCache, GetOrLoadStoresWhatTheLoaderYields) {
  LruCache<std::string, int> cache(2);
  int loads = 0;
  std::function<engine::Task<int>(const std::string&)> loader = [&](const std::string& key) -> engine::Task<int> {
    ++loads;
    // Waiting a frame keeps the first load pending until the engine runs, which lets the test tell
    // it from the cached second one.
    co_await engine::NextFrame();
    co_return static_cast<int>(key.size());
  };
  auto first = cache.GetOrLoad("four", loader);
  EXPECT_FALSE(first.IsCompleted());
  engine.RunFrames(2, 0.016f);
  EXPECT_EQ(first.Result(), 4);
  auto second = cache.GetOrLoad("four", loader);
  EXPECT_EQ(second.Result(), 4);  // from the cache, at once
  EXPECT_EQ(loads, 1);
}

FRAMEWORK_TEST(LruCache, ConcurrentReadersAndWritersKeepTheBound) {
  LruCache<int, int> cache(64);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Keys run from 0 to 99 here and from 100 to 199 in GetOrAdd. That is 200 keys for 64
        // places, so the threads keep evicting each other's entries.
        const int key = (i * 7 + t) % 100;
        int value = 0;
        if (cache.TryGet(key, value)) {
          EXPECT_EQ(value, key);
        }
        cache.Set(key, key);
        cache.GetOrAdd(key + 100, [](int k) { return k; });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Far more than 64 different keys were written, so the cache must be exactly full.
  EXPECT_EQ(cache.Count(), 64);
  const auto keys = cache.Keys();
  EXPECT_EQ(keys.size(), 64u);
  // Whatever the interleaving, every entry left holds the value written for its key.
  for (int key : keys) {
    // No key is negative, so -1 cannot pass for a stored value.
    int value = -1;
    EXPECT_TRUE(cache.TryGet(key, value));
    EXPECT_EQ(value, key);
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
