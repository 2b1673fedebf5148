// [MaxInterstitial] the MAX interstitial over a scripted mediation SDK: the request rules, the
// callbacks (state first, then the event with its bundle), the unit's own id only, the revenue
// road to the impression listener, dispose and refresh.
#include <gtest/gtest.h>

#include <mutex>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/ads/max/MaxInterstitial.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/ads/max/ScriptedHeaderBidder.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdFormat;
using testing::RecordingObserver;
using testing::ScriptedMediationSdk;

// Runs MaxInterstitial units over a scripted SDK and checks the cause each request answers, the
// state after each callback, the events and the paid impressions. Units send requests to the
// shared network, the tests raise the SDK's callbacks on it by hand, and the units pass events to
// the observer and revenue through the relay to this listener. Units hear the SDK from their
// creation, so several tests raise callbacks without a load. This listener guards its records with
// a mutex, so they can be added and read on different threads.
class RecordingImpressions final : public IAdsImpressionListener {
 public:
  engine::Task<void> OnAdsImpression(ImpressionData data) override {
    std::lock_guard lock(_mutex);
    _records.push_back(std::move(data));
    return engine::CompletedTask();
  }
  std::vector<ImpressionData> Records() const {
    // Returns a copy made under the lock, so a caller's list does not change when later
    // impressions arrive.
    std::lock_guard lock(_mutex);
    return _records;
  }

 private:
  // Mutable so that the const Records can lock it.
  mutable std::mutex _mutex;
  std::vector<ImpressionData> _records;
};

class MaxInterstitialTest : public testing::AdsTest {
 protected:
  // The body runs after all members are built, so relay and impressions exist here although they
  // are declared further down.
  MaxInterstitialTest() { relay->SetListener(impressions); }

  // A unit as the engine makes it, without its keeper, so every request is the test's.
  std::shared_ptr<MaxInterstitial> Make(const std::string& id = "u1", std::shared_ptr<MaxCustomAmazon> amazon = {},
                                        std::optional<AdSlotId> slot = {}) {
    auto unit = std::make_shared<MaxInterstitial>(AdUnitId{id, id}, std::move(slot), std::move(amazon), network, relay);
    // The observer is added after construction, so it hears only what the unit raises from here
    // on.
    unit->AddObserver(observer);
    return unit;
  }
  static AdState State(MaxInterstitial& unit) { return unit.GetState().Result(); }
  void Loaded(const std::string& id = "u1") {
    network.Interstitial([&](auto& c) { c.onLoaded(id, ScriptedMediationSdk::Ad(id)); });
  }

  ScriptedMediationSdk network;
  testing::ScriptedHeaderBidder bidder;
  std::shared_ptr<MaxImpressionRelay> relay = std::make_shared<MaxImpressionRelay>();
  std::shared_ptr<RecordingImpressions> impressions = std::make_shared<RecordingImpressions>();
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  engine::LogCapture log;
};

TEST_F(MaxInterstitialTest, ALoadIsAskedOnceUntilItsAnswerAndAShowOnlyOfALoadedAd) {
  auto unit = Make();
  EXPECT_EQ(Await(unit->Show("level_end", true, {})), AdCause::NotReady);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "插屏广告[u1]未加载完成，无法展示"));
  // The refused show must not leave its scene behind in the unit.
  EXPECT_EQ(unit->Placement(), "");

  EXPECT_EQ(Await(unit->Load()), AdCause::Success);
  EXPECT_EQ(State(*unit), AdState::Loading);
  // A repeated load is answered with Ignore and not as a failure, here and once the ad is loaded.
  EXPECT_EQ(Await(unit->Load()), AdCause::Ignore) << "a second load while loading";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "插屏广告[u1]已在加载中或已加载完成"));
  Loaded();
  EXPECT_EQ(State(*unit), AdState::Loaded);
  const auto loaded = observer->Last("OnAdLoaded");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->bundle.GetString("ad_platform"), "MAX");
  EXPECT_EQ(Await(unit->Load()), AdCause::Ignore) << "and while loaded";

  EXPECT_EQ(Await(unit->Show("level_end", true, {})), AdCause::Success);
  EXPECT_EQ(unit->Placement(), "level_end");
  // Three loads and two shows were asked for; only the accepted one of each reached the SDK.
  EXPECT_EQ(network.Calls(), (std::vector<std::string>{"load INTER u1", "show INTER u1 level_end"}));
  network.Interstitial([](auto& c) { c.onDisplayed("u1", ScriptedMediationSdk::Ad("u1")); });
  const auto displayed = observer->Last("OnAdDisplayed");
  ASSERT_TRUE(displayed);
  EXPECT_EQ(displayed->bundle.GetString("ad_placement"), "level_end") << "the SDK named no placement: the show's scene";
  network.Interstitial([](auto& c) { c.onHidden("u1", ScriptedMediationSdk::Ad("u1")); });
  // Hiding ends the ad's use and puts the unit back to Created, the state from which the load
  // above was accepted.
  EXPECT_EQ(State(*unit), AdState::Created);
  EXPECT_EQ(observer->Count("OnAdHidden"), 1);
}

TEST_F(MaxInterstitialTest, EachCallbackSetsItsStateAndACallbackOfAnotherUnitChangesNothing) {
  struct Case {
    const char* what;
    // Takes the unit id as an argument, so the same callback can be raised first for another unit
    // and then for this one.
    std::function<void(const platform::adnetwork::FullscreenCallbacks&, const std::string&)> raise;
    AdState state;
    const char* callback;
  };
  // The callback rows below refer to this helper, so it has to live as long as they do.
  const auto ad = [](const std::string& id) { return ScriptedMediationSdk::Ad(id); };
  // The unit is Loading before each callback. The clicked row expects Loading again: a click
  // raises its event without changing the state.
  const Case cases[] = {
      {"loaded", [&](auto& c, auto& id) { c.onLoaded(id, ad(id)); }, AdState::Loaded, "OnAdLoaded"},
      {"load failed", [&](auto& c, auto& id) { c.onLoadFailed(id, {204, "No fill", "default"}); }, AdState::Failed,
       "OnAdLoadFailed"},
      {"display failed", [&](auto& c, auto& id) { c.onDisplayFailed(id, {-23, "not ready", ""}, ad(id)); },
       AdState::Failed, "OnAdDisplayFailed"},
      {"hidden", [&](auto& c, auto& id) { c.onHidden(id, ad(id)); }, AdState::Created, "OnAdHidden"},
      {"clicked", [&](auto& c, auto& id) { c.onClicked(id, ad(id)); }, AdState::Loading, "OnAdClicked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    observer->Clear();
    // The unit of the previous row is gone by now; were it still subscribed as u1, it would raise
    // the event a second time.
    auto unit = Make("u1");
    Await(unit->Load());  // Loading
    network.Interstitial([&](auto& callbacks) { c.raise(callbacks, std::string("other")); });
    EXPECT_EQ(State(*unit), AdState::Loading);
    EXPECT_EQ(observer->Count(c.callback), 0);
    network.Interstitial([&](auto& callbacks) { c.raise(callbacks, std::string("u1")); });
    EXPECT_EQ(State(*unit), c.state);
    EXPECT_EQ(observer->Count(c.callback), 1);
  }
}

TEST_F(MaxInterstitialTest, APaidImpressionReachesTheListenerOncePerUnitWithItsReviewCreativeId) {
  // The two settings are joined in the record as "1.0.0-100", so they are set before any revenue
  // is raised.
  MavoSettings::Instance().Version.InitValue("1.0.0");
  MavoSettings::Instance().BuildNumber.InitValue("100");
  // Neither unit is loaded in this test: a paid impression is passed on whatever the state.
  auto first = Make("u1");
  auto second = Make("u2");
  network.Interstitial([](auto& c) { c.onRevenuePaid("u1", ScriptedMediationSdk::Ad("u1")); });
  auto records = impressions->Records();
  ASSERT_EQ(records.size(), 1u) << "the other unit ignores it";
  EXPECT_EQ(records[0].UnitId, "u1");
  EXPECT_EQ(records[0].Currency, "USD");
  EXPECT_EQ(records[0].AppVersion, "1.0.0-100");
  EXPECT_EQ(records[0].Country, "US");
  EXPECT_DOUBLE_EQ(records[0].PublisherRevenue, 0.0025);
  // No review creative id has been generated for u1, and the record says "unknown" instead of
  // leaving the field empty.
  EXPECT_EQ(records[0].ReviewCreativeId, "unknown");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "插屏广告[u1]收益已支付"));
  EXPECT_EQ(observer->Calls().size(), 0u) << "revenue is no unit event";

  network.Interstitial([](auto& c) {
    // The id has to come before the payment to be part of its record.
    c.onReviewCreativeIdGenerated("u2", "rv-9", ScriptedMediationSdk::Ad("u2"));
    c.onRevenuePaid("u2", ScriptedMediationSdk::Ad("u2"));
  });
  records = impressions->Records();
  // The listener keeps the first record, so the new one is at index 1.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].ReviewCreativeId, "rv-9");
}

TEST_F(MaxInterstitialTest, HideIsRefusedAndDisposeReleasesOnlyALoadedUnit) {
  auto unit = Make();
  EXPECT_FALSE(Await(unit->Hide()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "hide error! [HideFailed] 隐藏失败: 插屏广告不支持手动隐藏"));

  // Disposing a unit that is not loaded is refused and logged, and the unit stays subscribed. The
  // loaded callback below can therefore still reach it and make the next dispose succeed.
  EXPECT_FALSE(Await(unit->RequestDispose()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "插屏广告[u1]未加载完成就被释放"));
  EXPECT_TRUE(unit->Subscribed());
  Loaded();
  EXPECT_TRUE(Await(unit->RequestDispose()));
  EXPECT_FALSE(unit->Subscribed());
  EXPECT_EQ(State(*unit), AdState::Created);
  // The disposed unit was the only one, so the SDK has no subscriber left.
  EXPECT_EQ(network.Subscribers(), 0);
  Loaded();
  EXPECT_EQ(State(*unit), AdState::Created) << "a disposed unit no longer hears the SDK";
}

TEST_F(MaxInterstitialTest, RefreshAsksTheSdkAndKeepsLoadingAndFailedWhenItIsNotReady) {
  struct Case {
    std::function<void(MaxInterstitial&)> into;
    bool ready;
    AdState expected;
  };
  // Raises the failure directly, with no load asked for; the unit goes to Failed all the same.
  const auto loadFailed = [this](MaxInterstitial&) {
    network.Interstitial([](auto& c) { c.onLoadFailed("u1", {204, "No fill", ""}); });
  };
  const auto loaded = [this](MaxInterstitial&) { Loaded(); };
  const auto loading = [this](MaxInterstitial& unit) { Await(unit.Load()); };
  const auto created = [](MaxInterstitial&) {};
  // A ready SDK turns Failed and Created into Loaded. One that is not ready takes Loaded back to
  // Created but leaves Loading and Failed alone, since neither claims to have an ad.
  const Case cases[] = {
      {loadFailed, true, AdState::Loaded}, {created, true, AdState::Loaded},   {loaded, false, AdState::Created},
      {loading, false, AdState::Loading},  {loadFailed, false, AdState::Failed},
  };
  for (const Case& c : cases) {
    auto unit = Make();
    c.into(*unit);
    // Set after the unit has reached its state and before the refresh that asks for it.
    network.ready[{AdFormat::Interstitial, "u1"}] = c.ready;
    // Placed after the state change, because the trace names the state the unit starts the refresh
    // from.
    SCOPED_TRACE(AdStateName(State(*unit)) + std::string(c.ready ? " ready" : " not ready"));
    EXPECT_EQ(Await(unit->RefreshState()), c.expected);
    // Unlike the dispose, a reset is accepted from each state these rows end in.
    EXPECT_EQ(Await(unit->RequestReset()), AdCause::Success);
  }
  auto unit = Make();
  // The readiness query now throws. The refresh catches it, logs a warning and answers Unknown,
  // while the unit's own state stays Created.
  network.readyThrows = true;
  EXPECT_EQ(Await(unit->RefreshState()), AdState::Unknown);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MaxInterstitial refreshState error: "));
  EXPECT_EQ(State(*unit), AdState::Created);
}

TEST_F(MaxInterstitialTest, WithAnAmazonSlotTheBidsAnswerIsAnEventBeforeTheLoadAndWithoutOneThereIsNone) {
  // No bid is scripted on the bidder, so the request completes without success; the load must
  // still go out.
  auto amazon = std::make_shared<MaxCustomAmazon>(network, bidder, false, "amazon-test-app");
  auto withSlot = Make("u1", amazon, AdSlotId{"slot-1", "slot-1"});
  EXPECT_EQ(Await(withSlot->Load()), AdCause::Success);
  const auto completed = observer->Last("OnAmazonRequestCompleted");
  ASSERT_TRUE(completed);
  // The fallback is true, so a bundle without the entry would fail this check instead of passing
  // as false.
  EXPECT_FALSE(completed->bundle.GetBool("amazon_load_success", true));
  // The failed bid is handed to the SDK as a local extra of the unit, under the unit id and the
  // key.
  EXPECT_TRUE(network.localExtras.count("u1/amazon_ad_error"));
  observer->Clear();
  // Shares the same amazon object but has no slot, which is enough to skip the bid request.
  auto withoutSlot = Make("u2", amazon);
  EXPECT_EQ(Await(withoutSlot->Load()), AdCause::Success);
  EXPECT_EQ(observer->Count("OnAmazonRequestCompleted"), 0);
  EXPECT_EQ(network.Calls(), (std::vector<std::string>{"load INTER u1", "load INTER u2"}));
}

TEST_F(MaxInterstitialTest, CallbacksFromTheSdksThreadReachTheObserversThere) {
  auto unit = Make();
  // The result is read right after this call, so the callback must have run to its end when
  // OnOwnThread returns.
  network.OnOwnThread([&] { Loaded(); });
  const auto loaded = observer->Last("OnAdLoaded");
  ASSERT_TRUE(loaded);
  // The unit does not move the event to the main thread; an observer has to expect calls on the
  // SDK's thread.
  EXPECT_FALSE(loaded->onMainThread);
  EXPECT_EQ(State(*unit), AdState::Loaded);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
