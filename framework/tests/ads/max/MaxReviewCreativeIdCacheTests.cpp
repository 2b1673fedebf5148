// [MaxReviewCreativeIdCache] review creative ids by ad, least recently used out first.
#include <gtest/gtest.h>

#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxReviewCreativeIdCache.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"

namespace mavo::sdk::framework::ads {
namespace {

using testing::ScriptedMediationSdk;

// The unit, network and revenue stay the same and only the creative id changes with n (3 gives
// "c-3"), so two numbers differ in exactly one part of the cache key.
platform::adnetwork::AdInfo AdNumber(int n) { return ScriptedMediationSdk::Ad("u1", "c-" + std::to_string(n)); }

TEST(MaxReviewCreativeIdCache, TheEleventhAdEvictsTheLeastRecentlyUsedAndALookupProtectsAnEntry) {
  MaxReviewCreativeIdCache cache;
  // Ten entries fill the cache exactly: nothing has been evicted yet, and ad 1 is the oldest.
  for (int i = 1; i <= 10; ++i) {
    const auto ad = AdNumber(i);
    cache.AddOrUpdate(&ad, "rv-" + std::to_string(i));
  }
  // These are new AdInfo objects, not the ones stored in the loop, so a hit shows that ads are
  // matched by their field values and not by address.
  const auto first = AdNumber(1), second = AdNumber(2), eleventh = AdNumber(11);
  EXPECT_EQ(cache.GetReviewedCreativeId(&first), "rv-1");  // used again: the second is now the oldest
  cache.AddOrUpdate(&eleventh, "rv-11");
  EXPECT_EQ(cache.Count(), 10);
  EXPECT_EQ(cache.GetReviewedCreativeId(&second), std::nullopt);
  EXPECT_EQ(cache.GetReviewedCreativeId(&first), "rv-1");
  EXPECT_EQ(cache.GetReviewedCreativeId(&eleventh), "rv-11");

  // The cache is full here, so the count of 10 alone would also fit an eviction; reading back
  // "rv-1b" shows that the entry of ad 1 now holds the new id.
  cache.AddOrUpdate(&first, "rv-1b");
  EXPECT_EQ(cache.Count(), 10) << "storing again for the same ad replaces";
  EXPECT_EQ(cache.GetReviewedCreativeId(&first), "rv-1b");
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(MaxReviewCreativeIdCache, AnAdIsKnownByAllFivePartsTheRevenueIncluded) {
  MaxReviewCreativeIdCache cache;
  const auto ad = ScriptedMediationSdk::Ad("u1", "c-1", 0.0025);
  // The parts are unit id, network name, network placement, creative id and revenue, joined by
  // underscores. The revenue is written in its short form, 0.0025, without padding zeros.
  EXPECT_EQ(MaxReviewCreativeIdCache::BuildKey(&ad), "u1_Heron Ads_heron-u1_c-1_0.0025");
  cache.AddOrUpdate(&ad, "rv-1");
  // Only the revenue differs from the stored ad, which is enough to make another key and therefore
  // a miss.
  const auto otherRevenue = ScriptedMediationSdk::Ad("u1", "c-1", 0.003);
  EXPECT_EQ(cache.GetReviewedCreativeId(&otherRevenue), std::nullopt);
}

TEST(MaxReviewCreativeIdCache, RefusalsNameWhatIsMissing) {
  // Runs the call and returns the context entries of the refusal it throws. They are returned by
  // value, so they outlive the caught exception, and comparing vectors also checks the order of
  // the entries. An exception of another type is not caught here and fails the test.
  const auto contextOf = [](auto call) {
    try {
      call();
    } catch (const MaxAdsException& e) {
      EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::InvalidArgument);
      return e.Context().Entries();
    }
    ADD_FAILURE() << "no refusal";
    return std::vector<MaxAdsContext::Entry>{};
  };
  // The constructor itself refuses a capacity of 0, so no cache object comes into being.
  EXPECT_EQ(contextOf([] { MaxReviewCreativeIdCache cache(0); }), (std::vector<MaxAdsContext::Entry>{{"capacity", "0"}}));
  MaxReviewCreativeIdCache cache;
  EXPECT_EQ(contextOf([&] { cache.AddOrUpdate(nullptr, "rv"); }),
            (std::vector<MaxAdsContext::Entry>{{"method", "AddOrUpdate"}, {"operation", "add"}}));
  const auto ad = ScriptedMediationSdk::Ad("u1");
  // With an ad at hand the refusal also names its unit and network; the null ad above has neither
  // to give, so its context stops at the operation.
  EXPECT_EQ(contextOf([&] { cache.AddOrUpdate(&ad, ""); }),
            (std::vector<MaxAdsContext::Entry>{
                {"method", "AddOrUpdate"}, {"operation", "add"}, {"adUnitId", "u1"}, {"networkName", "Heron Ads"}}));
  EXPECT_EQ(contextOf([&] { cache.GetReviewedCreativeId(nullptr); }),
            (std::vector<MaxAdsContext::Entry>{{"method", "GetReviewedCreativeId"}, {"operation", "get"}}));
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
