// The keeper on the frame clock over the scripted engine: the back-off of failing loads, the
// one-second kick window, offline and reconnection, the reactions to shows, a service that is
// not up yet, disposal, and events that arrive on the engine's own thread.
#include "framework/core/ads/AdsKeeperHandler.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::Delivery;
using testing::Fill;

// Fixture for the keeper tests. Time passes only while a test runs frames, so waits of minutes
// cost little and load times can be compared to within a few frames.
class AdsKeeperTest : public testing::AdsTest {
 protected:
  // Looks the keeper up through its unit on each call instead of holding it, so the result is
  // empty once a disposed unit has let its observers go.
  static std::shared_ptr<AdsKeeperHandler> Keeper(const std::shared_ptr<AdsDelegate>& unit) {
    return IAdsKeeper::FetchKeeperHandler(unit);
  }
  // Frames until the unit asked for `count` loads in all; whether it did within `seconds`.
  template <class Unit>
  bool UntilLoads(const Unit& unit, std::size_t count, double seconds) {
    // The unit notes the time of each load it asks for. Comparing with >= ends the wait in the
    // frame where the wanted load appears, before its outcome has been handled.
    return RunUntil([&] { return unit->loadTimes.size() >= count; }, seconds);
  }
  static constexpr double kFrame = 0.05;
};

// With two one-second windows added to each delay, the retries come about 4, 6, 10, 18, 34, 62 and
// 62 s after the load before them, 196 s in all, which is why eight loads are given 220 s.
TEST_F(AdsKeeperTest, FailingLoadsAreRetriedWithADoublingBackOffThatALoadResets) {
  auto unit = sdk.Interstitial();
  unit->script.fill = Fill::NoFill;
  unit->Preload();
  ASSERT_TRUE(UntilLoads(unit, 8, 220));
  // From a failure the keeper waits for the kick window, then the back-off, then the window of
  // the retry's own kick: a retry comes its delay plus two windows after the load before it.
  const double delays[] = {2, 4, 8, 16, 32, 60, 60};
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(unit->loadTimes[i + 1] - unit->loadTimes[i] - 2, delays[i], 3 * kFrame) << "retry " << i + 1;
  // Seven and not eight: the wait ended as the eighth load was asked for, and its failure is
  // counted only after the next kick window.
  EXPECT_EQ(Keeper(unit)->RetryAttempt(), 7);
  EXPECT_EQ(unit->GetProperty("Retry Interval"), "00:01:00");
  EXPECT_EQ(unit->GetProperty("Retry Attempt"), "7");
  EXPECT_TRUE(unit->GetProperty("Latest Preload Time"));

  unit->script.fill = Fill::Filled;
  // The back-off is at its ceiling of 60 s here, so the ninth load comes after about 62 s with the
  // two windows.
  ASSERT_TRUE(UntilLoads(unit, 9, 70));
  Run(2);
  EXPECT_EQ(Keeper(unit)->RetryAttempt(), 0) << "a load resets the back-off";
  EXPECT_EQ(unit->GetProperty("Retry Attempt"), "0");
  EXPECT_TRUE(unit->Loaded());

  // The next failures start again from 2 s: a shown ad is replaced at once, that load fails.
  unit->script.fill = Fill::NoFill;
  unit->script.closeOnShow = true;
  // Load ten replaces the ad that was shown and closed; it finds no fill, and load eleven is the
  // first retry after it. The gap between those two is therefore the 2 s step again.
  EXPECT_EQ(unit->Show("main_win", true, {}).Result(), AdCause::Success);
  ASSERT_TRUE(UntilLoads(unit, 11, 10));
  EXPECT_NEAR(unit->loadTimes[10] - unit->loadTimes[9] - 2, 2, 3 * kFrame);
}

TEST_F(AdsKeeperTest, TwoKicksInsideOneSecondGiveOnePoll) {
  auto unit = sdk.Rewarded();
  // The engine already holds an ad before the keeper's first poll, so the poll finds it and asks
  // for no load. That lets the test count polls alone.
  unit->script.state = AdState::Loaded;
  unit->Preload();
  Run(2);
  const int polls = unit->stateQueries;
  ASSERT_EQ(polls, 1);
  Keeper(unit)->Kick();
  Run(0.2);
  // Comes 0.2 s after the first kick, inside its window, so both are answered by the same poll.
  Keeper(unit)->Kick();
  Run(2);
  EXPECT_EQ(unit->stateQueries, polls + 1);
  Run(5);
  EXPECT_EQ(unit->stateQueries, polls + 1) << "a loaded unit is left alone";
  EXPECT_TRUE(unit->Loaded());
  Run(60);
  EXPECT_EQ(unit->stateQueries, polls + 2) << "and looked at again a minute later";
  EXPECT_TRUE(unit->loadTimes.empty());
}

// The unit's loaded reading changes only when the keeper polls. A loaded unit is polled about once
// a minute, so going offline shows up after up to a minute plus a window, hence the 62 s.
TEST_F(AdsKeeperTest, OfflineTheUnitReadsAsNotLoadedAndPollsWaitHalfAMinute) {
  auto unit = sdk.Interstitial();
  unit->Preload();
  ASSERT_TRUE(RunUntil([&] { return unit->Loaded(); }, 5));
  Online(false);
  engine::LogCapture log;
  ASSERT_TRUE(RunUntil([&] { return !unit->Loaded(); }, 62)) << "the next poll finds the device offline";
  const int queries = unit->stateQueries;
  // The first offline poll has just been logged. The next ones follow after 30 s and a one-second
  // window, at about 31 and 62 s, so 63 s brings the count to three.
  Run(63);
  EXPECT_EQ(log.Count("network connection is disabled."), 3) << "a poll every 30 s and the kick window";
  EXPECT_EQ(unit->stateQueries, queries) << "an offline poll does not ask the engine";

  Online(true);
  ASSERT_TRUE(RunUntil([&] { return unit->Loaded(); }, 1.2)) << "coming back polls at once";
  EXPECT_EQ(unit->loadTimes.size(), 1u) << "the engine still held its ad";
}

TEST_F(AdsKeeperTest, ComingBackOnlineLoadsAtOnceWithTheBackOffReset) {
  auto unit = sdk.Interstitial();
  unit->script.fill = Fill::NoFill;
  unit->Preload();
  ASSERT_TRUE(UntilLoads(unit, 4, 30));
  // Long enough for the kick window after the fourth load, so that its failure is counted, and far
  // shorter than the 16 s back-off that follows.
  Run(1.5);
  EXPECT_EQ(Keeper(unit)->RetryAttempt(), 4) << "the next retry waits 16 s";
  Online(false);
  // Longer than the 16 s back-off and its windows, so a retry that ignored the connection would
  // have shown up as a fifth load.
  Run(40);
  EXPECT_EQ(unit->loadTimes.size(), 4u) << "no load while offline";

  Online(true);
  const double back = Now();
  ASSERT_TRUE(UntilLoads(unit, 5, 1.2));
  EXPECT_NEAR(unit->loadTimes[4] - back, 1, 2 * kFrame) << "forced: the kick window, not the back-off";
  Run(2);
  // The reconnection cleared the four earlier failures; the one counted here is that of the load
  // it forced, and the next retry is again 2 s away.
  EXPECT_EQ(Keeper(unit)->RetryAttempt(), 1);
  EXPECT_EQ(unit->GetProperty("Retry Interval"), "00:00:02");
}

TEST_F(AdsKeeperTest, AShowRefusedAsTooFrequentDoesNotReloadAndOtherFailedShowsDo) {
  auto unit = sdk.Interstitial();
  unit->Preload();
  ASSERT_TRUE(RunUntil([&] { return unit->Loaded(); }, 5));
  ASSERT_EQ(unit->loadTimes.size(), 1u);
  // The engine lost its ad without a word; only the keeper's reaction to a show can tell.
  unit->script.state = AdState::Created;

  // Makes a full-screen ad look just closed, which refuses a show whose second argument is false.
  // The later shows pass true and get through with the same timestamp still set.
  service.SetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps, kStart);
  EXPECT_EQ(unit->Show("main_win", false, {}).Result(), AdCause::TooFrequent);
  // Well past the one-second kick window, so a reload caused by the refused show would be visible
  // by now.
  Run(5);
  EXPECT_EQ(unit->loadTimes.size(), 1u);

  unit->script.showCause = AdCause::NotReady;
  EXPECT_EQ(unit->Show("main_win", true, {}).Result(), AdCause::NotReady);
  ASSERT_TRUE(UntilLoads(unit, 2, 1.2)) << "any other refusal reloads at once";

  ASSERT_TRUE(RunUntil([&] { return unit->Loaded(); }, 5));
  unit->script.showCause = AdCause::Success;
  unit->script.displayFails = true;
  // The show itself still answers Success; the display failure is reported apart from that result,
  // and it is what makes the keeper load again.
  EXPECT_EQ(unit->Show("main_win", true, {}).Result(), AdCause::Success);
  ASSERT_TRUE(UntilLoads(unit, 3, 1.3)) << "a display failure replaces the ad at once";
}

TEST_F(AdsKeeperTest, UntilTheAdsServiceIsUpTheKeeperWaitsAndAsksNothing) {
  service.SetInitialized(false);
  auto unit = sdk.Rewarded();
  engine::LogCapture log;
  unit->Preload();
  Run(10);
  EXPECT_EQ(unit->stateQueries, 0);
  // Three lines in ten seconds show that the keeper keeps checking for the service instead of
  // giving up after its first look.
  EXPECT_GE(log.Count("ads is not initialized."), 3);
  service.SetInitialized(true);
  ASSERT_TRUE(UntilLoads(unit, 1, 3.2));
  EXPECT_TRUE(RunUntil([&] { return unit->Loaded(); }, 2));
}

TEST_F(AdsKeeperTest, PreloadOnAKeptUnitTakesTheRetryPathAfterItsReset) {
  auto unit = sdk.Native();
  unit->script.fill = Fill::NoFill;
  unit->Preload();
  ASSERT_TRUE(UntilLoads(unit, 3, 20));
  Run(1.5);
  ASSERT_EQ(Keeper(unit)->RetryAttempt(), 3);
  const double at = Now();
  unit->Preload();
  // Without the reset the pending back-off would be 8 s, putting the next load some 8.5 s away.
  // The 5 s limit tells the two apart: window, 2 s delay, window gives 4 s.
  ASSERT_TRUE(UntilLoads(unit, 4, 5));
  EXPECT_NEAR(unit->loadTimes[3] - at, 4, 3 * kFrame) << "two windows and the reset back-off's 2 s";
}

TEST_F(AdsKeeperTest, ADisposedUnitIsNoLongerKept) {
  auto unit = sdk.Interstitial();
  unit->script.fill = Fill::NoFill;
  unit->Preload();
  ASSERT_TRUE(UntilLoads(unit, 2, 10));
  // Taken before the disposal, because the unit can no longer be asked for its keeper afterwards.
  auto keeper = Keeper(unit);
  EXPECT_TRUE(unit->Dispose().Result());
  EXPECT_EQ(unit->disposeRequests, 1);
  EXPECT_FALSE(keeper->IsPolling());
  EXPECT_FALSE(Keeper(unit)) << "the owner let its observers go";
  const auto loads = unit->loadTimes.size();
  const int queries = unit->stateQueries;
  // Twice the longest back-off, so a retry still pending at disposal would have come due.
  Run(120);
  EXPECT_EQ(unit->loadTimes.size(), loads);
  EXPECT_EQ(unit->stateQueries, queries);
}

// Repeats the back-off, the successful load and the reload after a close, this time with the
// engine raising its events away from the main thread. The count of requests made off the main
// thread must stay zero throughout.
TEST_F(AdsKeeperTest, EventsRaisedOnTheEnginesThreadReachTheKeeperOnTheMainThread) {
  sdk.delivery = Delivery::SdkThread;
  auto unit = sdk.Interstitial("threaded");
  unit->script.fill = Fill::NoFill;
  unit->Preload();
  ASSERT_TRUE(UntilLoads(unit, 4, 30));
  unit->script.fill = Fill::Filled;
  ASSERT_TRUE(UntilLoads(unit, 5, 20));
  ASSERT_TRUE(RunUntil([&] { return unit->Loaded(); }, 3));
  unit->script.closeOnShow = true;
  EXPECT_EQ(unit->Show("main_win", true, {}).Result(), AdCause::Success);
  ASSERT_TRUE(UntilLoads(unit, 6, 3)) << "the close, heard on the engine's thread, replaced the ad";
  EXPECT_EQ(unit->offMainRequests.load(), 0) << "every request the keeper made came from the main thread";
}

}  // namespace
}  // namespace mavo::sdk::framework
