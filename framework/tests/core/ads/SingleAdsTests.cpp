// The generic unit over the scripted engine: event dispatch, the show rules of each format, the
// flows' failures, the audit bookkeeping of full-screen units and the loaded state.
#include "framework/core/ads/SingleAds.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::Delivery;
using testing::Fill;
using testing::RecordingObserver;
using testing::ScriptedEvent;

// Two ways of driving a unit recur below. DispatchEvent calls into the unit directly and its
// callbacks have run when it returns, while events caused by Load, Show or Close are queued and
// need Run or RunUntil before they can be seen.
class SingleAdsTest : public testing::AdsTest {
 protected:
  // A unit's stored property of this launch's audit.
  std::optional<int64_t> Stored(const storage::PropertyKey& key) {
    // Work still queued for the main thread runs before the read, so a value written from there is
    // not missed.
    engine.FlushMainQueue();
    const auto text = properties->Value(key);
    // A key that was never written gives nullopt, which stays distinct from a stored 0. Text that
    // is not a number makes stoll throw, and the test fails.
    if (!text) return std::nullopt;
    return std::stoll(*text);
  }
};

TEST_F(SingleAdsTest, EachEngineEventReachesItsCallbackAndAnUnmappedOneNothing) {
  struct Case {
    ScriptedEvent event;
    const char* callback;
  } cases[] = {
      {ScriptedEvent::Loaded, "OnAdLoaded"},         {ScriptedEvent::LoadFailed, "OnAdLoadFailed"},
      {ScriptedEvent::Displayed, "OnAdDisplayed"},   {ScriptedEvent::DisplayFailed, "OnAdDisplayFailed"},
      {ScriptedEvent::Clicked, "OnAdClicked"},       {ScriptedEvent::Hidden, "OnAdHidden"},
      {ScriptedEvent::Rewarded, "OnAdRewarded"},     {ScriptedEvent::AmazonCompleted, "OnAmazonRequestCompleted"},
  };
  auto unit = sdk.Rewarded();
  auto observer = std::make_shared<RecordingObserver>();
  unit->AddObserver(observer);
  for (const Case& c : cases) {
    // With the earlier calls cleared, the comparison with a one-element list also catches an event
    // that triggers a second callback.
    observer->Clear();
    // Dispatching directly bypasses the script's delivery and its arguments, so the bundle holds
    // just what is passed here and no flush is needed before the checks.
    unit->DispatchEvent(c.event, {{"ad_network_name", std::string("net")}});
    ASSERT_EQ(observer->Callbacks(), std::vector<std::string>{c.callback});
    const AdsBundle bundle = observer->Calls()[0].bundle;
    EXPECT_EQ(observer->Calls()[0].ads.lock(), unit) << "the bundle carries the unit";
    EXPECT_EQ(bundle.AdUnitId, "rewarded-1");
    EXPECT_EQ(bundle.GetString("ad_network_name"), "net");
  }

  observer->Clear();
  engine::LogCapture log;
  unit->DispatchEvent(ScriptedEvent::Unmapped, {});
  EXPECT_TRUE(observer->Calls().empty());
  EXPECT_FALSE(log.Contains("dispatchEvent:")) << "an unmapped event is not even logged";
  // Unlike Unmapped, this event does have an entry in the mapping. The lookup succeeds and the
  // number 8 it yields is what gets rejected, by an exception instead of silence.
  EXPECT_THROW(unit->DispatchEvent(ScriptedEvent::OutOfRange, {}), std::out_of_range);
  EXPECT_TRUE(observer->Calls().empty());
}

TEST_F(SingleAdsTest, AFullScreenShowIsRefusedInsideTheScenesGapUnlessItSkipsTheChecks) {
  struct Format {
    const char* name;
    // Returning the common base lets one loop body run both formats. Each unit is fetched inside
    // the loop, not when the table is built.
    std::function<std::shared_ptr<SingleAds<ScriptedEvent>>()> unit;
    std::vector<std::string>* checks;
  } formats[] = {{"interstitial", [this] { return sdk.Interstitial(); }, &service.interstitialChecks},
                 {"native", [this] { return sdk.Native(); }, &service.nativeChecks}};
  // The scene gets a gap of 20 seconds. The steps below probe it at 10 seconds after a close,
  // where a checked show is refused, and at 20 seconds, where it is allowed.
  service.config.InterstitialConfig.SetSpecialScenesString("main_win:20");
  service.config.NativeInterstitialConfig.SetSpecialScenesString("main_win:20");
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    // The hidden time is kept in the service, not in the unit, so without this reset the second
    // format would start with the close left by the first.
    service.SetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps, int64_t{0});
    format.checks->clear();
    auto unit = format.unit();
    auto observer = std::make_shared<RecordingObserver>();
    unit->AddObserver(observer);

    EXPECT_EQ(Await(unit->Show("main_win", true, {})), AdCause::Success);
    EXPECT_TRUE(format.checks->empty()) << "skipping the checks never asks the frequency rule";
    // The close starts the gap. The show made 10 seconds later does not restart it, otherwise the
    // last checked show, only 10 seconds after that one, would be refused too.
    unit->DispatchEvent(ScriptedEvent::Hidden, {});
    Run(10);
    EXPECT_EQ(Await(unit->Show("main_win", true, {})), AdCause::Success) << "inside the gap, but skipping the checks";

    EXPECT_EQ(Await(unit->Show("main_win", false, {})), AdCause::TooFrequent);
    EXPECT_EQ(*format.checks, std::vector<std::string>{"main_win"});
    const auto refused = observer->Last("OnRequestShow");
    ASSERT_TRUE(refused);
    // The fallback is Success, so a bundle without a cause fails this check instead of passing by
    // accident.
    EXPECT_EQ(refused->bundle.GetValue("cause", AdCause::Success), AdCause::TooFrequent);
    EXPECT_EQ(refused->bundle.GetString("scene"), "main_win");
    Run(10);
    EXPECT_EQ(Await(unit->Show("main_win", false, {})), AdCause::Success) << "20 s after the close";
    unit->DispatchEvent(ScriptedEvent::Hidden, {});
  }
  // Four shows were asked of the interstitial: two that skipped the checks, one refused and one
  // allowed after the gap. Only the three accepted ones were recorded by RequestShow.
  EXPECT_EQ(sdk.Interstitial()->shownScenes.size(), 3u) << "the refused show never reached the engine";
}

TEST_F(SingleAdsTest, ARewardedShowIsAlwaysAllowedAndACheckedShowWithoutAnAdsServiceFails) {
  // The close is stamped at the start of the test's clock, which puts a checked interstitial show
  // inside its gap without any ad having been shown.
  service.SetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps, kStart);  // one just closed
  auto rewarded = sdk.Rewarded();
  auto interstitial = sdk.Interstitial();
  EXPECT_EQ(rewarded->ValidateShow("hint", false, {}), AdCause::Success);
  EXPECT_EQ(Await(rewarded->Show("hint", false, {})), AdCause::Success);
  EXPECT_EQ(Await(interstitial->Show("main_win", false, {})), AdCause::TooFrequent);
  EXPECT_EQ(service.interstitialChecks.size(), 1u) << "only the interstitial asked";

  // The service object stays alive and is only unregistered. The three shows that follow tell
  // apart who needs it: a checked interstitial does, while one that skips the checks and a
  // rewarded unit do not.
  service.Withdraw();
  engine::LogCapture log;
  EXPECT_EQ(Await(interstitial->Show("main_win", false, {})), AdCause::InternalError);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Show Error! AdsManagerDelegate not initialized"));
  EXPECT_EQ(Await(interstitial->Show("main_win", true, {})), AdCause::Success);
  EXPECT_EQ(Await(rewarded->Show("hint", false, {})), AdCause::Success);
  service.Rejoin();
}

TEST_F(SingleAdsTest, FlowsTurnEngineFailuresIntoCausesAndStillTellTheObservers) {
  // These overrides are plain functions, not coroutines, so they throw during the call itself,
  // before any task exists. The flows must therefore guard the call as well as the wait for its
  // result.
  class Broken final : public InterstitialAd<int> {
   public:
    const std::map<int, AdEvent>& EventsMapping() const override {
      static const std::map<int, AdEvent> none;
      return none;
    }
    framework::AdUnitId AdUnitId() const override { return {}; }
    engine::Task<AdState> GetState() override { throw std::runtime_error("no state"); }
    engine::Task<AdCause> RequestLoad() override { throw std::runtime_error("no load"); }
    engine::Task<AdCause> RequestShow(std::string, bool, ObjectMap) override { throw std::runtime_error("no show"); }
    engine::Task<bool> RequestHide() override { throw std::runtime_error("no hide"); }
    engine::Task<bool> RequestDispose() override { throw std::runtime_error("no dispose"); }
  };
  auto unit = std::make_shared<Broken>();
  auto observer = std::make_shared<RecordingObserver>();
  unit->AddObserver(observer);
  engine::LogCapture log;
  EXPECT_EQ(Await(unit->Load()), AdCause::InternalError);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load error! no load"));
  EXPECT_EQ(Await(unit->Show("s", true, {})), AdCause::InternalError);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Show Error! no show"));
  // The observers hear of the show although the engine call threw, and the bundle carries the same
  // cause that the caller received.
  EXPECT_EQ(observer->Last("OnRequestShow")->bundle.GetValue("cause", AdCause::Success), AdCause::InternalError);
  EXPECT_FALSE(Await(unit->Hide()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "hide error! no hide"));
  EXPECT_EQ(Await(unit->RefreshState()), AdState::Unknown);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refreshState error: no state"));
  EXPECT_FALSE(Await(unit->Reset())) << "no reset of its own: InternalError";
  EXPECT_FALSE(Await(unit->Dispose()));
  EXPECT_TRUE(log.Contains("requestDispose error: no dispose"));
  // TypeName is not overridden here, so the base derives the bare class name, without the
  // enclosing scopes.
  EXPECT_EQ(unit->TypeName(), "Broken");
  // The unit's id is default-constructed, and the bundle reports such an id as "unknown" rather
  // than as empty text.
  EXPECT_EQ(observer->Last("OnRequestShow")->bundle.AdUnitId, "unknown");
}

TEST_F(SingleAdsTest, ABannerOnlyForwardsItsEvents) {
  auto observer = std::make_shared<RecordingObserver>();
  auto banner = sdk.Banner(observer);
  EXPECT_FALSE(banner->IsFullscreenAds());
  EXPECT_FALSE(IAdsKeeper::FetchKeeperHandler(banner)) << "a banner is not kept";
  EXPECT_EQ(Await(banner->Load()), AdCause::Success);
  // The load has no latency, but its Loaded event is still posted to the main queue. Running a few
  // frames delivers it before the show, which the expected order of callbacks relies on.
  Run(0.2);
  EXPECT_EQ(Await(banner->Show("home", false, {})), AdCause::Success);
  Run(0.2);
  banner->DispatchEvent(ScriptedEvent::Clicked);
  banner->DispatchEvent(ScriptedEvent::Hidden);
  EXPECT_EQ(observer->Callbacks(),
            (std::vector<std::string>{"OnRequestLoad", "OnAdLoaded", "OnRequestShow", "OnAdDisplayed", "OnAdClicked", "OnAdHidden"}));
  EXPECT_TRUE(banner->Properties().empty());
  int64_t elapsed = 0;
  for (const char* timer : {SingleAdsBase::LoadingDuration, SingleAdsBase::ShowingDuration,
                            SingleAdsBase::LoadedIdleDuration, SingleAdsBase::HiddenToLoadDuration,
                            SingleAdsBase::IdleToLoadedDuration})
    EXPECT_FALSE(banner->TryElapsed(timer, elapsed)) << timer;
  EXPECT_TRUE(observer->Last("OnAdClicked")->bundle.Extras.empty());
  // A banner's Hidden event leaves the shared full-screen timestamp unset, so closing a banner
  // cannot hold back the next full-screen ad.
  EXPECT_TRUE(IsNull(service.GetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps)));
}

TEST_F(SingleAdsTest, AFullScreenUnitTimesEachStageOfItsAdAndKeepsItsLatestFacts) {
  service.SetInitialized(false);  // the keeper waits: every load here is the test's
  auto unit = sdk.Interstitial();
  auto observer = std::make_shared<RecordingObserver>();
  unit->AddObserver(observer);
  unit->script.loadLatency = 1.5;
  unit->script.eventArguments = {{"ad_creative_id", std::string("creative-7")}, {"ad_network_name", std::string("net-a")}};
  // These two seconds count as idle time before the load. With the latency of 1.5 seconds they
  // make the 3500 ms expected from creation to loaded, while the loading time alone is 1500 ms.
  Run(2);
  EXPECT_EQ(Await(unit->Load()), AdCause::Success);
  EXPECT_EQ(unit->GetProperty("loadCount"), "1");
  EXPECT_EQ(unit->GetProperty("latestStartLoadTime"), "01/01/2026 00:00:02");
  ASSERT_TRUE(RunUntil([&] { return observer->Count("OnAdLoaded") == 1; }, 3));
  const AdsBundle loaded = observer->Last("OnAdLoaded")->bundle;
  EXPECT_NEAR(static_cast<double>(loaded.GetExtras<int64_t>(SingleAdsBase::LoadingDuration, -1)), 1500, 60);
  EXPECT_NEAR(static_cast<double>(loaded.GetExtras<int64_t>(SingleAdsBase::IdleToLoadedDuration, -1)), 3500, 60)
      << "from the unit's creation";

  // The ad now stands loaded for four seconds, which is the idle time the Displayed event must
  // report.
  Run(4);
  EXPECT_EQ(Await(unit->Show("main_win", true, {})), AdCause::Success);
  EXPECT_EQ(unit->Scene(), "main_win");
  EXPECT_EQ(unit->GetProperty("latestScene"), "main_win");
  ASSERT_TRUE(RunUntil([&] { return observer->Count("OnAdDisplayed") == 1; }, 1));
  EXPECT_NEAR(static_cast<double>(observer->Last("OnAdDisplayed")->bundle.GetExtras<int64_t>(SingleAdsBase::LoadedIdleDuration, -1)),
              4000, 120);
  EXPECT_EQ(unit->GetProperty("latestCreativeId"), "creative-7");
  EXPECT_EQ(unit->GetProperty("latestNetworkName"), "net-a");

  Run(3);
  unit->DispatchEvent(ScriptedEvent::Clicked);
  Run(2);
  unit->DispatchEvent(ScriptedEvent::Clicked);
  const auto clicks = observer->Calls();
  std::vector<int64_t> shownAtClicks;
  // The bundles are compared after both clicks, so each one must hold the showing time as it was
  // at its own click.
  for (const auto& call : clicks)
    if (call.callback == "OnAdClicked") shownAtClicks.push_back(call.bundle.GetExtras<int64_t>(SingleAdsBase::ShowingDuration, -1));
  ASSERT_EQ(shownAtClicks.size(), 2u);
  EXPECT_NEAR(static_cast<double>(shownAtClicks[1] - shownAtClicks[0]), 2000, 60) << "each click reads the growing time";

  Run(1);
  // Three, two and one seconds have passed since the display, which gives the 6000 ms expected at
  // the close.
  unit->Close();
  ASSERT_TRUE(RunUntil([&] { return observer->Count("OnAdHidden") == 1; }, 1));
  EXPECT_NEAR(static_cast<double>(observer->Last("OnAdHidden")->bundle.GetExtras<int64_t>(SingleAdsBase::ShowingDuration, -1)),
              6000, 120);
  const ObjectValue hiddenAt = service.GetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps);
  ASSERT_TRUE(std::holds_alternative<int64_t>(hiddenAt));
  // The waits add up to 2 + 1.5 + 4 + 3 + 2 + 1 = 13.5 seconds. The expected value is slightly
  // higher and the tolerance wide because each RunUntil also spends frames waiting for its event.
  EXPECT_NEAR(static_cast<double>(std::get<int64_t>(hiddenAt) - kStart), 13600, 120);
  EXPECT_TRUE(unit->GetProperty("latestHiddenTime"));

  // The engine now refuses the request. The cause is still kept as the latest one, but the count
  // stays at the single accepted load.
  unit->script.loadCause = AdCause::AlreadyLoaded;
  EXPECT_EQ(Await(unit->Load()), AdCause::AlreadyLoaded);
  EXPECT_NE(unit->GetProperty("latestLoadCause")->find("]:AlreadyLoaded"), std::string::npos);
  EXPECT_EQ(unit->LoadCount(), 1) << "a refused load is not counted";
  unit->ResetAudit();
  EXPECT_EQ(unit->LoadCount(), 0);
  EXPECT_EQ(unit->Scene(), "");
}

TEST_F(SingleAdsTest, TheTimeAUnitStandsLoadedAddsUpInItsFormatsStoredValue) {
  auto unit = sdk.Rewarded();
  const auto key = storage::PropertyKeys::AdAccumulating("rewarded_video");
  unit->SetLoaded(true);
  EXPECT_TRUE(unit->Loaded());
  EXPECT_EQ(unit->GetProperty("isLoaded"), "true");
  Run(30);
  unit->SetLoaded(true);
  EXPECT_FALSE(Stored(key)) << "a repeated value under a minute stores nothing";
  Run(40);
  // Repeating true does not restart the period: 30 + 40 seconds since the first call are now past
  // a minute, so 70000 ms are stored while the unit is still loaded.
  unit->SetLoaded(true);
  EXPECT_NEAR(static_cast<double>(*Stored(key)), 70000, 100) << "past a minute the running time is stored";
  Run(10);
  // Leaving the loaded state stores the remainder even though it is short. Only the 10 seconds
  // since the last store are added, giving 80000 and not 150000.
  unit->SetLoaded(false);
  EXPECT_NEAR(static_cast<double>(*Stored(key)), 80000, 100);
  Run(100);
  // The unit was already not loaded, so the 100 seconds before this call add nothing. The next
  // period contributes its 5 seconds, for 85000 in total.
  unit->SetLoaded(false);
  unit->SetLoaded(true);
  Run(5);
  unit->SetLoaded(false);
  EXPECT_NEAR(static_cast<double>(*Stored(key)), 85000, 100) << "time not loaded does not count";
  EXPECT_EQ(unit->GetProperty("isLoaded"), "false");
}

TEST_F(SingleAdsTest, TheFirstLoadOfEachFormatIsTimedOncePerLaunch) {
  auto first = sdk.Interstitial("a");
  auto second = sdk.Interstitial("b");
  first->DispatchEvent(ScriptedEvent::Loaded);
  EXPECT_TRUE(Stored(storage::PropertyKeys::SdkInitToFiadLoadedDuration()));
  EXPECT_FALSE(Stored(storage::PropertyKeys::SdkInitToFradLoadedDuration())) << "only the interstitial's";
  (void)properties->RemoveProperty(storage::PropertyKeys::SdkInitToFiadLoadedDuration());
  // The stored value was removed just above, so a second write by either unit would show up. Its
  // absence proves that the once-only rule spans units of a format and does not depend on the
  // stored value.
  second->DispatchEvent(ScriptedEvent::Loaded);
  first->DispatchEvent(ScriptedEvent::Loaded);
  EXPECT_FALSE(Stored(storage::PropertyKeys::SdkInitToFiadLoadedDuration())) << "once per format and launch";
  // The interstitial's first load has not used up the rewarded format's turn, which is timed under
  // keys of its own.
  sdk.Rewarded()->DispatchEvent(ScriptedEvent::Loaded);
  EXPECT_TRUE(Stored(storage::PropertyKeys::AdsInitToFradLoadedDuration()));
}

TEST_F(SingleAdsTest, EventsFromTheEnginesThreadReachObserversThereAndMainThreadObserversOnTheMainThread) {
  // This must come before the unit is made, because a unit copies the delivery in its constructor
  // and a cached one keeps what it was given.
  sdk.delivery = Delivery::SdkThread;
  auto unit = sdk.Interstitial("threaded");
  auto here = std::make_shared<RecordingObserver>("here");
  std::vector<bool> mainCalls;
  unit->AddObserver(here);
  // The final argument asks for callbacks on the main thread. They therefore wait in the main
  // queue, and mainCalls is touched by that thread alone and needs no lock.
  unit->AddObserver(std::make_shared<AdsLifecycleObserverDelegate>(
      AdsLifecycleObserverDelegate::Callbacks{.onAdClicked = [&](const AdsBundle&) { mainCalls.push_back(engine.IsMainThread()); }},
      true));
  for (int i = 0; i < 200; ++i) unit->Raise(ScriptedEvent::Clicked);
  for (int i = 0; i < 200; ++i) (void)unit->Properties();  // read while the engine's thread writes
  // The flush waits until all 200 posted events have run on the engine's thread, so the count read
  // next is final.
  sdk.FlushSdkThread();
  EXPECT_EQ(here->Count("OnAdClicked"), 200);
  for (const auto& call : here->Calls()) EXPECT_FALSE(call.onMainThread);
  engine.FlushMainQueue();
  // One comparison covers both the number of calls and the thread of each: a lost, doubled or
  // misplaced callback changes the vector.
  EXPECT_EQ(mainCalls, std::vector<bool>(200, true));
}

}  // namespace
}  // namespace mavo::sdk::framework
