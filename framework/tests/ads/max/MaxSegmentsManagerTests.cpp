// [MaxSegmentsManager] the MAX engine's own segments: the key bounds, the lifetime search, and a
// collection of keys 6 … 12 only, in order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxSegmentsManager.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::ads {
namespace {

using Ext = MaxSegmentCollectionBuilderExtensions;

class MaxSegmentsManagerTest : public testing::AdsTest {
 protected:
  engine::LogCapture log;
};

TEST_F(MaxSegmentsManagerTest, KeysOutsideTheRangeAndEmptyValuesAddNothing) {
  platform::adnetwork::SegmentCollection segments;
  // 5 and 101 lie just outside the range, and 100 further down is its last accepted key. Key 7 is
  // in range, so there only the empty value list can be the cause of the refusal.
  Ext::AddSegment(segments, 5, {1});
  Ext::AddSegment(segments, 101, {1});
  Ext::AddSegment(segments, 7, {});
  EXPECT_TRUE(segments.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Segment key is out of range: 5"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Segment key is out of range: 101"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Segment values cannot be null or empty"));
  Ext::AddSegment(segments, 100, {3});
  EXPECT_EQ(segments, (platform::adnetwork::SegmentCollection{{100, {3}}}));
}

TEST_F(MaxSegmentsManagerTest, TheLifetimeSearchRaisesACountToTheNextSampleAndCapsItAtTheLast) {
  const auto& samples = AdsSegmentsProvider::LTSamples();
  // 14 and 0 are samples themselves and stay as they are; 10 and 7 rise to 14, and 61 to 90. 200
  // lies beyond the last sample and falls back to 180.
  const std::pair<int32_t, int32_t> cases[] = {{10, 14}, {14, 14}, {0, 0}, {200, 180}, {7, 14}, {61, 90}};
  for (const auto& [days, expected] : cases) {
    // The search result is not used as an index directly: abs allows for a negative answer, and
    // min holds one past the end at the last sample.
    const int index = std::min(std::abs(Ext::NearestLt(samples, days)), static_cast<int>(samples.size()) - 1);
    EXPECT_EQ(samples[index], expected) << days;
    EXPECT_EQ(samples[index], AdsSegmentsProvider::KeywordLt(days)) << "one bucketing with the provider's";
  }
}

TEST_F(MaxSegmentsManagerTest, TheCollectionHoldsKeysSixToTwelveInOrder) {
  // Must be set before the collection is created, because the build number becomes the value of
  // key 6, here as the integer 100.
  MavoSettings::Instance().BuildNumber.InitValue("100");
  auto task = MaxSegmentsManager::CreateMaxSegments();
  RunUntil([&task] { return task.IsCompleted(); }, 5);
  const auto segments = task.Result();
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments.front(), (platform::adnetwork::Segment{6, {100}}));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    EXPECT_GE(segments[i].key, 6);
    EXPECT_LE(segments[i].key, 12);
    // Strictly rising keys also rule out duplicates. Gaps are allowed, since neither the number of
    // segments nor each key in between is checked.
    if (i) EXPECT_LT(segments[i - 1].key, segments[i].key);
    EXPECT_EQ(segments[i].values.size(), 1u);
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
