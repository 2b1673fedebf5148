// [MaxRewarded] the MAX rewarded video over a scripted mediation SDK: what it does apart from the
// interstitial (the show that trusts the SDK's ready answer, the refresh that always tells the
// observers, the refused hide, the reward) and the callbacks' states.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/ads/max/MaxRewarded.h"
#include "framework/tests/ads/max/ScriptedHeaderBidder.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdFormat;
using testing::RecordingObserver;
using testing::ScriptedMediationSdk;

class MaxRewardedTest : public testing::AdsTest {
 protected:
  // A unit as the engine makes it, without its keeper, so every request is the test's.
  std::shared_ptr<MaxRewarded> Make(const std::string& id = "r1", std::shared_ptr<MaxCustomAmazon> amazon = {},
                                    std::optional<AdSlotId> slot = {}) {
    // Units made in one test share the network, the relay and the observer, so observer counts add
    // up across them unless a test clears it. Without an Amazon part or slot, a load goes straight
    // to the SDK.
    auto unit = std::make_shared<MaxRewarded>(AdUnitId{id, id}, std::move(slot), std::move(amazon), network, relay);
    unit->AddObserver(observer);
    return unit;
  }
  // Reads the result without stepping frames, so it shows the state at this very moment.
  static AdState State(MaxRewarded& unit) { return unit.GetState().Result(); }
  static platform::adnetwork::AdInfo Ad(const std::string& id = "r1") {
    auto ad = ScriptedMediationSdk::Ad(id);
    ad.format = "REWARDED";
    return ad;
  }
  // Calls every rewarded subscriber on the network, as the SDK would; it is for the unit to
  // compare the id and ignore what belongs to others.
  void Loaded(const std::string& id = "r1") {
    network.Rewarded([&](auto& c) { c.onLoaded(id, Ad(id)); });
  }

  ScriptedMediationSdk network;
  testing::ScriptedHeaderBidder bidder;
  std::shared_ptr<MaxImpressionRelay> relay = std::make_shared<MaxImpressionRelay>();
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  engine::LogCapture log;
};

// The unit's state may lag behind the SDK. When it isn't Loaded, the show asks the SDK: a yes
// corrects the state and goes on, a no ends in NotReady without a show call.
TEST_F(MaxRewardedTest, AShowOfAUnitNotLoadedTrustsTheSdksReadyAnswer) {
  struct Case {
    const char* what;
    std::function<void(MaxRewarded&)> into;
    bool ready;
    AdCause expected;
    bool repaired;
  };
  const auto failed = [this](MaxRewarded&) { network.Rewarded([](auto& c) { c.onLoadFailed("r1", {204, "No fill", ""}); }); };
  // Load finishes once the request is sent, and no callback follows, so the unit stays in its
  // loading state.
  const auto loading = [this](MaxRewarded& unit) { Await(unit.Load()); };
  const auto created = [](MaxRewarded&) {};
  const auto loaded = [this](MaxRewarded&) { Loaded(); };
  // The last row has the SDK answer not ready and still expects success: a unit that already
  // counts as loaded shows directly, with no correction logged.
  const Case cases[] = {
      {"failed, ready", failed, true, AdCause::Success, true},
      {"created, ready", created, true, AdCause::Success, true},
      {"loading, ready", loading, true, AdCause::Success, true},
      {"failed, not ready", failed, false, AdCause::NotReady, false},
      {"created, not ready", created, false, AdCause::NotReady, false},
      {"loaded: the SDK is not asked", loaded, false, AdCause::Success, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    network.calls.clear();
    // A new unit for each case starts from Created, so no state or placement carries over from the
    // row before.
    auto unit = Make();
    c.into(*unit);
    // Set after the unit was brought into its state, and for both values, as the network keeps the
    // previous row's answer.
    network.ready[{AdFormat::Rewarded, "r1"}] = c.ready;
    EXPECT_EQ(Await(unit->Show("hint", false, {})), c.expected);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "激励广告状态异常，尝试修正为已加载完成状态"), c.repaired);
    const auto calls = network.Calls();
    if (c.expected == AdCause::Success) {
      EXPECT_EQ(calls.back(), "show REWARDED r1 hint");
      // Showing alone changes no state; the unit leaves Loaded when the SDK reports the ad hidden.
      EXPECT_EQ(State(*unit), AdState::Loaded);
      EXPECT_EQ(unit->Placement(), "hint");
    } else {
      // Units that were never asked to load may have made no call at all, and back() on an empty
      // vector is undefined, so emptiness is tested first.
      EXPECT_TRUE(calls.empty() || calls.back() != "show REWARDED r1 hint") << "no show call";
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "激励广告[r1]未加载完成，无法展示"));
      EXPECT_EQ(unit->Placement(), "");
    }
  }
}

TEST_F(MaxRewardedTest, AWatchedAdRewardsWithTheLastSceneThenHidesToCreated) {
  auto unit = Make();
  EXPECT_EQ(Await(unit->Load()), AdCause::Success);
  EXPECT_EQ(network.Calls(), std::vector<std::string>{"load REWARDED r1"});
  // The first load is still waiting for its callback, so a second one is answered with Ignore
  // rather than sent to the SDK again.
  EXPECT_EQ(Await(unit->Load()), AdCause::Ignore);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "激励广告[r1]已在加载中或已加载完成"));
  Loaded();
  EXPECT_EQ(Await(unit->Show("level_end", false, {})), AdCause::Success);

  // The first reward before any review creative id, then one after it.
  network.Rewarded([](auto& c) { c.onReceivedReward("r1", {"coins", 5}, Ad()); });
  auto rewarded = observer->Last("OnAdRewarded");
  ASSERT_TRUE(rewarded);
  EXPECT_EQ(rewarded->bundle.GetString("ad_placement"), "level_end") << "the SDK named no placement";
  EXPECT_EQ(rewarded->bundle.GetString("review_creative_id"), "unknown");
  EXPECT_EQ(State(*unit), AdState::Loaded) << "a reward changes no state";
  // The creative id arrives first and is kept by the unit, so the later reward carries "rv-7"
  // where the earlier one had "unknown". The reward for "other" sits between them to show that the
  // count rises by one, from 1 to 2.
  network.Rewarded([](auto& c) {
    c.onReviewCreativeIdGenerated("r1", "rv-7", Ad());
    c.onReceivedReward("other", {"coins", 5}, Ad("other"));
    c.onReceivedReward("r1", {"coins", 5}, Ad());
  });
  EXPECT_EQ(observer->Count("OnAdRewarded"), 2) << "another unit's reward is not this one's";
  EXPECT_EQ(observer->Last("OnAdRewarded")->bundle.GetString("review_creative_id"), "rv-7");

  network.Rewarded([](auto& c) { c.onHidden("r1", Ad()); });
  EXPECT_EQ(State(*unit), AdState::Created);
  EXPECT_EQ(observer->Count("OnAdHidden"), 1);
}

// The SDK's answer is merged with the current state: ready gives Loaded, not ready takes a Loaded
// unit back to Created, but a unit still loading stays Loading, so a refresh doesn't cancel a
// request under way.
TEST_F(MaxRewardedTest, EveryRefreshTellsTheObserversTheStateAndAResetIsSilent) {
  struct Case {
    std::function<void(MaxRewarded&)> into;
    bool ready;
    AdState expected;
  };
  const auto loaded = [this](MaxRewarded&) { Loaded(); };
  const auto loading = [this](MaxRewarded& unit) { Await(unit.Load()); };
  const auto created = [](MaxRewarded&) {};
  const Case cases[] = {
      {created, true, AdState::Loaded}, {loaded, false, AdState::Created},
      {loaded, true, AdState::Loaded},  {loading, false, AdState::Loading},
      {created, false, AdState::Created},
  };
  for (const Case& c : cases) {
    observer->Clear();
    auto unit = Make();
    c.into(*unit);
    network.ready[{AdFormat::Rewarded, "r1"}] = c.ready;
    // Built before the refresh, so a failure message names the state the case started from.
    SCOPED_TRACE(AdStateName(State(*unit)) + std::string(c.ready ? " ready" : " not ready"));
    EXPECT_EQ(Await(unit->RefreshState()), c.expected);
    const auto told = observer->Last("OnRefreshState");
    ASSERT_TRUE(told) << "also when nothing changed";
    EXPECT_EQ(told->bundle.GetInt("state", -1), static_cast<int>(c.expected));
    // Cleared after the refresh, so the check for silence covers the reset alone.
    log.Clear();
    EXPECT_EQ(Await(unit->RequestReset()), AdCause::Success);
    EXPECT_FALSE(log.Contains("MaxRewarded")) << "a reset writes no line";
    // One notice from the refresh and one from the reset: silent refers to the log, not to the
    // observers.
    EXPECT_EQ(observer->Count("OnRefreshState"), 2);
  }
  observer->Clear();
  auto unit = Make();
  // Left for the end, because the switch stays on for this network. The exception doesn't reach
  // the caller: it becomes Unknown and a warning, and observers aren't told a state that couldn't
  // be determined.
  network.readyThrows = true;
  EXPECT_EQ(Await(unit->RefreshState()), AdState::Unknown);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MaxRewarded refreshState error: "));
  EXPECT_EQ(observer->Count("OnRefreshState"), 0);
}

TEST_F(MaxRewardedTest, HideIsRefusedAsAnInvalidArgumentAndDisposeReleasesOnlyALoadedUnit) {
  auto unit = Make();
  // Hide turns the refusal into false and an error line, while RequestHide below lets the
  // exception through to its caller.
  EXPECT_FALSE(Await(unit->Hide()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[InvalidArgument]"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "激励广告不支持手动隐藏"));
  try {
    unit->RequestHide().Result();
    ADD_FAILURE() << "a hide is refused";
  } catch (const MaxAdsException& e) {
    EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::InvalidArgument);
  }

  // Refused before loading, and the unit keeps listening: the Loaded call that follows still
  // reaches it, which is why the second dispose succeeds.
  EXPECT_FALSE(Await(unit->RequestDispose()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "激励广告[r1]未加载完成就被释放"));
  Loaded();
  EXPECT_TRUE(Await(unit->RequestDispose()));
  // A successful dispose both ends the subscription and sets the state back to Created. The next
  // Loaded call proves the first part, since a unit still listening would turn Loaded again.
  EXPECT_FALSE(unit->Subscribed());
  EXPECT_EQ(State(*unit), AdState::Created);
  Loaded();
  EXPECT_EQ(State(*unit), AdState::Created) << "a disposed unit no longer hears the SDK";
}

// The bidder is left in its default Error mode, so the bid fails at once. The load must still
// succeed, tell the observer that the Amazon step is over and send its request to the SDK: a
// missing bid doesn't cost the ad.
TEST_F(MaxRewardedTest, WithAnAmazonSlotTheLoadAsksForARewardedVideoBidFirst) {
  auto amazon = std::make_shared<MaxCustomAmazon>(network, bidder, false, "amazon-test-app");
  auto unit = Make("r1", amazon, AdSlotId{"slot-r", "slot-r"});
  EXPECT_EQ(Await(unit->Load()), AdCause::Success);
  ASSERT_TRUE(observer->Last("OnAmazonRequestCompleted"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Amazon激励广告[r1]请求完成"));
  // Bid requests go to the bidder, not the network, so the load is the one call recorded here.
  EXPECT_EQ(network.Calls(), std::vector<std::string>{"load REWARDED r1"});
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
