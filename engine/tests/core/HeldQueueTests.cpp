/*
 * Checks a queue of limited size that makes room by dropping its oldest items and counts the drops
 * until they are taken or cleared.
 */
#include "engine/core/HeldQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace engine {
namespace {

// With room for 3, pushing 4 drops 1 and pushing 5 drops 2.
TEST(HeldQueue, KeepsTheNewestInOrderAndCountsWhatItDropped) {
  HeldQueue<int> queue(3);
  for (int i = 1; i <= 5; ++i) queue.Push(i);
  EXPECT_EQ(queue.Size(), 3u);
  EXPECT_EQ(queue.Dropped(), 2u);
  EXPECT_EQ(queue.TakeAll(), (std::deque<int>{3, 4, 5}));
  EXPECT_EQ(queue.Size(), 0u);
  // Taking the items leaves the count for whoever reports it.
  EXPECT_EQ(queue.TakeDropped(), 2u);
  EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(HeldQueue, ClearForgetsItemsAndTheCount) {
  HeldQueue<std::string> queue(1);
  queue.Push("a");
  queue.Push("b");
  // Pushing b has dropped a, so both an item and a count are there to clear.
  queue.Clear();
  EXPECT_EQ(queue.Size(), 0u);
  EXPECT_EQ(queue.Dropped(), 0u);
  queue.Push("c");
  EXPECT_EQ(queue.TakeAll(), (std::deque<std::string>{"c"}));
}

}  // namespace
}  // namespace engine
