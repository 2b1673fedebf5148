// The desktop's header bidder: its start, each request recorded, the answer after its latency on
// the bidder's own thread (a bid, an error, or none), and the device keys that set it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "platform/adnetwork/HeaderBidder.h"

namespace platform::adnetwork {
namespace {

// The fixture moves engine time by hand in steps of 0.1 s, while the bidder answers on a thread of
// its own. Both callbacks therefore go through Add, which takes the mutex, and the tests read the
// answers back through Take.
class TestHeaderBidderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    engine.SetLockstep(true);
  }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  void Frames(float seconds) {
    // The margin absorbs float rounding: 0.4 s gives steps at t = 0, 0.1, 0.2 and 0.3, and a sum
    // just under 0.4 cannot add a fifth.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Step(0.1f);
  }
  void Request(const std::string& slot) {
    bidder.RequestBid({BidFormat::Banner, slot, 320, 50, "MAX"},
                      [this](const BidResponse& r) { Add("bid " + r.slotId + " " + r.bidId, std::this_thread::get_id()); },
                      [this](const BidError& e) { Add("error " + std::to_string(e.code), std::this_thread::get_id()); });
  }
  std::vector<std::string> Take() {
    // Flushed before the mutex is taken, because Add needs the same mutex to store an answer.
    bidder.FlushAnswers();
    std::lock_guard lock(mutex);
    // The list is left empty, so each Take returns just what came since the one before.
    return std::exchange(answers, {});
  }
  void Add(std::string line, std::thread::id thread) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(line));
    // Stays true once an answer has come on a thread other than the test's.
    offMain = offMain || thread != main;
  }

  engine::Engine engine;
  TestHeaderBidder& bidder = TestHeaderBidder::Instance();
  std::mutex mutex;
  std::vector<std::string> answers;
  bool offMain = false;
  const std::thread::id main = std::this_thread::get_id();
};

TEST_F(TestHeaderBidderTest, EachAnswerComesAfterItsLatencyOnTheBiddersThreadAsSet) {
  Request("s0");
  Frames(0.4f);
  EXPECT_EQ(Take(), std::vector<std::string>{"error -1"}) << "not started yet";
  bidder.Initialize("app-1");
  bidder.SetTestMode(true);
  bidder.SetLogging(false);
  EXPECT_EQ(bidder.AppId(), "app-1");
  EXPECT_EQ(bidder.TestMode(), true);
  EXPECT_EQ(bidder.Logging(), false);

  Request("s1");
  Frames(0.2f);
  EXPECT_TRUE(Take().empty()) << "within its latency";
  Frames(0.2f);
  // The id ends in 2 although this is the first bid given: s0 was requested before it and got an
  // error.
  EXPECT_EQ(Take(), std::vector<std::string>{"bid s1 bid-2"});
  EXPECT_TRUE(offMain);

  ASSERT_TRUE(bidder.ApplySetting("bidder-answer", "error"));
  Request("s2");
  Frames(0.4f);
  EXPECT_EQ(Take(), std::vector<std::string>{"error 204"});
  ASSERT_TRUE(bidder.ApplySetting("bidder-answer", "never"));
  Request("s3");
  Frames(5);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(bidder.Unanswered(), 1u);
  // The refused s0 is recorded too, so s0 to s3 make four, while s3 alone is still unanswered.
  EXPECT_EQ(bidder.Requests().size(), 4u);
  EXPECT_EQ(bidder.Requests().back(), (BidRequest{BidFormat::Banner, "s3", 320, 50, "MAX"}));

  std::string error;
  EXPECT_FALSE(bidder.ApplySetting("bidder-answer", "maybe", &error));
  EXPECT_EQ(error, "bidder-answer: \"maybe\" is not bid, error or never");
  EXPECT_FALSE(bidder.ApplySetting("bidder-latency", "-1", &error));
  // The reference stays usable after Reset: the same object is asked again and must be back in its
  // unstarted state.
  TestHeaderBidder::Reset();
  EXPECT_EQ(bidder.Unanswered(), 0u);
  EXPECT_FALSE(bidder.Initialized());
}

}  // namespace
}  // namespace platform::adnetwork
