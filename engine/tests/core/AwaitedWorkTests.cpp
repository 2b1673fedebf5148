/*
 * Checks the count of work in flight that a caller can wait on. Begin hands out a named ticket
 * whose copies share one entry, and WaitIdle blocks until no entry is left or its limit passes,
 * then returns the names it gave up on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AwaitedWork.h"

using namespace engine;
using namespace std::chrono_literals;

TEST(AwaitedWork, ATicketCountsUntilItEndsOrItsLastCopyIsGone) {
  AwaitedWork work;
  AwaitedWork::Ticket empty;
  empty.End();
  EXPECT_EQ(work.InFlight(), 0u);

  AwaitedWork::Ticket decode = work.Begin("decode");
  // A copy adds no second entry, so ending through it also ends decode.
  AwaitedWork::Ticket copy = decode;
  EXPECT_EQ(work.InFlight(), 1u);
  copy.End();
  EXPECT_EQ(work.InFlight(), 0u);
  EXPECT_FALSE(decode.InFlight());
  decode.End();  // a second end changes nothing
  EXPECT_EQ(work.InFlight(), 0u);

  {
    AwaitedWork::Ticket dropped = work.Begin("dropped");
    AwaitedWork::Ticket kept = dropped;
    dropped = {};
    EXPECT_EQ(work.InFlight(), 1u) << "a copy still holds it";
  }
  EXPECT_EQ(work.InFlight(), 0u) << "the last copy gone ends it";
}

TEST(AwaitedWork, WaitIdleReturnsOnceWorkOnAnotherThreadHasEnded) {
  AwaitedWork work;
  EXPECT_TRUE(work.WaitIdle(0ms).empty());
  std::atomic<long> result{0};
  AwaitedWork::Ticket ticket = work.Begin("sum");
  std::thread worker([&result, ticket]() mutable {
    long sum = 0;
    for (long i = 1; i <= 1'000'000; ++i) sum += i;
    result = sum;
    ticket.End();
  });
  // Drops this thread's ticket, so only the worker's copy holds the work open.
  ticket = {};
  EXPECT_TRUE(work.WaitIdle(30s).empty());
  // Can be read before the join, because the worker stores the sum before it ends the ticket.
  EXPECT_EQ(result.load(), 500'000'500'000);
  worker.join();
}

TEST(AwaitedWork, WorkStillInFlightAtTheLimitIsNamedAndNoLongerWaitedFor) {
  AwaitedWork work;
  AwaitedWork::Ticket first = work.Begin("GET file:///a");
  AwaitedWork::Ticket second = work.Begin("decode b.png");
  EXPECT_EQ(work.WaitIdle(1ms), (std::vector<std::string>{"GET file:///a", "decode b.png"}));
  EXPECT_EQ(work.InFlight(), 0u);
  EXPECT_TRUE(work.WaitIdle(0ms).empty());
  // WaitIdle already dropped this entry, so the late end must not lower the count again or take
  // away third's.
  first.End();  // ending late is harmless
  AwaitedWork::Ticket third = work.Begin("later");
  EXPECT_EQ(work.InFlight(), 1u);
}
