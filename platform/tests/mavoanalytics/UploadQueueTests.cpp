// [UploadQueue] the count the uploader asks after every batch follows the rows without scanning
// them: appends, removals, the cap's drops, and a queue reopened with records left in it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/TempDir.h"
#include "platform/mavoanalytics/UploadQueue.h"

namespace platform::mavoanalytics {
namespace {

std::vector<QueuedRecord> Events(std::size_t n) {
  std::vector<QueuedRecord> records(n);
  for (std::size_t i = 0; i < n; ++i) records[i] = {0, "", "event", "e" + std::to_string(i), "{}", 10, 1};
  return records;
}

TEST(UploadQueueTest, CountFollowsTheRowsAndSurvivesReopening) {
  engine::TempDir dir;
  {
    UploadQueue queue(dir.Path());
    EXPECT_EQ(queue.Count(), 0u);
    queue.Append("event", "first", "", 10, 1);
    queue.AppendAll(Events(9));
    EXPECT_EQ(queue.Count(), 10u);
    const auto oldest = queue.Oldest(4);
    ASSERT_EQ(oldest.size(), 4u);
    queue.RemoveThrough(oldest.back().seq);
    EXPECT_EQ(queue.Count(), 6u);
    queue.RemoveThrough(oldest.back().seq);  // nothing left to remove there
    EXPECT_EQ(queue.Count(), 6u);
  }
  UploadQueue reopened(dir.Path());
  EXPECT_EQ(reopened.Count(), 6u);
  EXPECT_EQ(reopened.Oldest(100).size(), 6u);
}

TEST(UploadQueueTest, CountStaysAtTheCapWhileTheOldestAreDropped) {
  engine::TempDir dir;
  UploadQueue queue(dir.Path());
  EXPECT_EQ(queue.AppendAll(Events(UploadQueue::kMaxRecords + 3)), 3u);
  EXPECT_EQ(queue.Count(), UploadQueue::kMaxRecords);
  EXPECT_EQ(queue.Append("event", "newest", "", 10, 1), 1u);
  EXPECT_EQ(queue.Count(), UploadQueue::kMaxRecords);
  EXPECT_EQ(queue.Oldest(1).front().name, "e4");
}

}  // namespace
}  // namespace platform::mavoanalytics
