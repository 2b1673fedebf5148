// The ads controller over the scripted engine on the frame clock: which units it binds, the
// observers it hands them, the loaded flags; the show roads (conflicts, checkers, native support,
// rewarded outcomes, the loading dialog's polling), the opportunity records and the shared banner.
#include "framework/core/ads/AdsController.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::RecordingObserver;
using testing::ScriptedEvent;

// Opens the controller to the tests: the ad types come from the test, GetRewarded and
// InitializeBanner become public, and the banner's readiness is a property the test owns. Since
// bannerReady starts true, a banner is held back only by the other conditions, such as
// connectivity.
class TestController final : public AdsController {
 public:
  TestController(std::shared_ptr<AdsLifecycleObserver> banner, std::shared_ptr<AdsLifecycleObserver> interstitial,
                 std::shared_ptr<AdsLifecycleObserver> rewarded, std::vector<AdType> types)
      : AdsController(std::move(banner), std::move(interstitial), std::move(rewarded)), _types(std::move(types)) {}
  std::vector<AdType> SupportedAdTypes() const override { return _types; }
  using AdsController::GetRewarded;
  using AdsController::InitializeBanner;
  engine::Observable<bool> LoadBannerWhenReady() const override { return bannerReady.AsObservable(); }
  engine::ReactiveProperty<bool> bannerReady{true};

 private:
  std::vector<AdType> _types;
};

// Joins the scripted engine to one recorder per ad kind. Tests change the service or the engine
// first, then call Make, because what is bound depends on the state found at that time.
class AdsControllerTest : public testing::AdsTest {
 protected:
  // The base fixture's members already exist here, so the service can point at its engine. A test
  // that sets units to null afterwards makes the controller fall back to the placeholder unit.
  AdsControllerTest() { service.units = &sdk; }
  std::shared_ptr<TestController> Make(std::vector<AdType> types = {AdType::Interstitial, AdType::Native,
                                                                     AdType::Rewarded}) {
    auto controller = std::make_shared<TestController>(banner, interstitial, rewarded, std::move(types));
    controller->Initialize({});
    // Binding finishes over frames, so two frames of 0.05 s pass before the controller is handed
    // out. With an uninitialized service the units that wait for it are still unbound on return.
    Run(0.1);
    return controller;
  }
  // The fixture shares ownership of the recorders, so their counts can still be read after a
  // controller has been destroyed.
  std::shared_ptr<RecordingObserver> banner = std::make_shared<RecordingObserver>("banner");
  std::shared_ptr<RecordingObserver> interstitial = std::make_shared<RecordingObserver>("interstitial");
  std::shared_ptr<RecordingObserver> rewarded = std::make_shared<RecordingObserver>("rewarded");
  // The profile's interstitial unit, as the service hands it out.
  std::shared_ptr<testing::ScriptedInterstitial> Inter() {
    return sdk.Interstitial(service.AdsProfile()->GetInterstitialId()->Id());
  }
  std::shared_ptr<testing::ScriptedNativeInterstitial> Native() {
    auto id = service.AdsProfile()->GetNativeInterstitialId();
    // A profile without a native id falls back to the fixed id, so the helper still names a unit.
    return sdk.Native(id ? id->Id() : "native-1");
  }
  // Runs frames until the task completes, at most `seconds`.
  template <class T>
  T Await(const engine::Task<T>& task, double seconds = 5) {
    // Hides the base fixture's Await and adds a failed expectation when time runs out. Result
    // rethrows for a faulted task, so a test that expects a fault uses RunUntil and looks at the
    // task itself.
    EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, seconds));
    return task.Result();
  }
  // The maker-channel records of that name, in order.
  static std::vector<ObjectMap> Records(const std::string& name) {
    std::vector<ObjectMap> found;
    // The event list is shared by all controllers and keeps growing, so a test that counts records
    // per case resets the analytics at the start of each case.
    for (const auto& event : MavoAnalytics::Instance().Events())
      if (event.name == name) found.push_back(event.parameters);
    return found;
  }
  static std::string Text(const ObjectMap& map, const std::string& key) {
    auto at = map.find(key);
    if (at == map.end()) return "<none>";
    if (auto* text = std::get_if<std::string>(&at->second)) return *text;
    if (auto* number = std::get_if<int32_t>(&at->second)) return std::to_string(*number);
    return "<other>";
  }
  // Captures from the fixture's construction on, so messages logged while Make binds the units are
  // found too.
  engine::LogCapture log;
};

TEST_F(AdsControllerTest, BoundUnitsTellTheGivenObserversAndFeedTheLoadedFlags) {
  auto controller = Make();
  ASSERT_EQ(controller->InterstitialAds(), Inter());
  ASSERT_EQ(controller->NativeInterstitialAds(), Native());
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());
  // One click on each of the two units that share the interstitial recorder gives the count of 2
  // below. The rewarded unit has its own recorder, which must hear neither click.
  Inter()->Raise(ScriptedEvent::Clicked);
  Native()->Raise(ScriptedEvent::Clicked);
  sdk.Rewarded()->Raise(ScriptedEvent::Rewarded);
  Run(0.1);
  EXPECT_EQ(interstitial->Count("OnAdClicked"), 2) << "the interstitial observer hears both full-screen interstitials";
  EXPECT_EQ(rewarded->Count("OnAdRewarded"), 1);
  EXPECT_EQ(rewarded->Count("OnAdClicked"), 0);

  // Pairs each unit with the controller getter that must follow it, so a flag wired to the wrong
  // unit fails either before or after SetLoaded.
  for (auto [unit, flag] : {std::pair<std::shared_ptr<SingleAdsBase>, bool (AdsController::*)() const>{
                                Inter(), &AdsController::IsLoadedInterstitialAds},
                            {Native(), &AdsController::IsLoadedNativeInterstitialAds},
                            {sdk.Rewarded(), &AdsController::IsLoadedRewardedAds}}) {
    EXPECT_FALSE(((*controller).*flag)());
    unit->SetLoaded(true);
    EXPECT_TRUE(((*controller).*flag)()) << unit->TypeName();
  }

  // A controller that is gone leaves the units without its observers.
  controller.reset();
  // The recorder is still alive, so a count that stays at 2 shows that the unit no longer reaches
  // it, not that the listener died.
  Inter()->Raise(ScriptedEvent::Clicked);
  Run(0.1);
  EXPECT_EQ(interstitial->Count("OnAdClicked"), 2);
}

TEST_F(AdsControllerTest, APlaceholderRewardedUnitIsReplacedWhenTheEngineServesOne) {
  // Taking the units away before Make is what gives the controller the placeholder.
  service.units = nullptr;
  auto controller = Make({AdType::Rewarded});
  EXPECT_TRUE(controller->RewardedAds()->IsPlaceholder());
  EXPECT_TRUE(log.Contains("[TestController] GetRewarded received FakeAds, will retry later"));

  service.units = &sdk;
  // The retry is made by hand here, with the service initialized throughout. The task is dropped
  // because the result is read from the controller after the frames.
  engine::Forget(controller->GetRewarded(false));
  Run(0.1);
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());
  // The placeholder is one shared instance, so observers left on it would outlive this
  // controller's use of it.
  EXPECT_EQ(FakeAds::Instance()->ObserverNames(), "[]") << "the placeholder lets the observers go";
  sdk.Rewarded()->Raise(ScriptedEvent::Hidden);
  Run(0.1);
  EXPECT_EQ(rewarded->Count("OnAdHidden"), 1);
}

TEST_F(AdsControllerTest, ARewardedUnitAskedForBeforeTheEngineStartedIsAskedForAgainOnceItHas) {
  service.SetInitialized(false);
  service.units = nullptr;  // an engine that serves no unit before its start
  // The rewarded slot is filled with the placeholder even before the service starts, whereas an
  // interstitial slot stays null until then.
  auto controller = Make({AdType::Rewarded});
  ASSERT_TRUE(controller->RewardedAds()->IsPlaceholder());

  service.units = &sdk;
  // Nothing calls GetRewarded here: the service's change to initialized must itself trigger the
  // second request.
  service.SetInitialized(true);
  Run(0.1);
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());
  // Loading the served unit after the swap shows that the flag was moved from the placeholder
  // along with the unit.
  sdk.Rewarded()->SetLoaded(true);
  EXPECT_TRUE(controller->IsLoadedRewardedAds()) << "the flag follows the served unit";
}

TEST_F(AdsControllerTest, NativeAdsAreNotBoundWhereTheEngineServesNone) {
  // Support is read while binding, so the type has to go before Make. The interstitial must still
  // bind, which shows that the skip is limited to native ads.
  sdk.supported.erase(AdType::Native);
  auto controller = Make();
  EXPECT_EQ(controller->NativeInterstitialAds(), nullptr);
  EXPECT_TRUE(log.Contains("Native interstitial ads are not supported, skip binding."));
  EXPECT_EQ(controller->InterstitialAds(), Inter());
}

TEST_F(AdsControllerTest, UnitsAreBoundOnlyOnceTheServiceIsInitialized) {
  service.SetInitialized(false);
  auto controller = Make({AdType::Interstitial});
  EXPECT_EQ(controller->InterstitialAds(), nullptr);
  service.SetInitialized(true);
  Run(0.1);
  EXPECT_EQ(controller->InterstitialAds(), Inter());
}

TEST_F(AdsControllerTest, OneFullScreenAdAtATimeAndAStuckOneGivesWayAfter15Seconds) {
  auto controller = Make();
  // The scripted unit must report itself loaded, or the request would not reach the screen and
  // hold the slot.
  Inter()->script.state = AdState::Loaded;
  auto first = controller->DirectShowInterstitialAd("main_win");
  Run(3);
  ASSERT_FALSE(first.IsCompleted()) << "the ad is on screen until its close";
  // This request comes about 3 s after the first show, inside the 15 s limit, so it is refused and
  // the first one stays pending.
  auto second = controller->DirectShowInterstitialAd("main_win");
  EXPECT_EQ(Await(second).Cause, AdCause::Conflict);
  EXPECT_EQ(Inter()->shownScenes.size(), 1u) << "a conflict shows nothing";

  Run(17);  // 20 s after the show, its close never came
  auto third = controller->DirectShowInterstitialAd("level_end");
  // Only a few frames are run instead of awaiting the third request, because it cannot complete
  // before its ad is closed below.
  Run(0.2);
  // The stuck request is answered by the arrival of the third one, so its caller does not wait
  // forever for a close.
  EXPECT_EQ(first.Result().Cause, AdCause::AdsIncomplete);
  EXPECT_TRUE(log.Contains("Ads conflict resolved by timeout in DirectShowInterstitialAd, try to refresh ads state."));
  EXPECT_EQ(Inter()->shownScenes.back(), "level_end");
  Inter()->Close();
  EXPECT_EQ(Await(third).Cause, AdCause::Success) << "the close answers the request";

  const auto records = Records("ad_opportunity");
  ASSERT_EQ(records.size(), 3u);
  // The conflict is the second record although the first ad was still on screen then. The first
  // record is therefore written at the show, not at the close.
  EXPECT_EQ(Text(records[1], "item_category"), ToOpportunityResult(AdCause::Conflict));
  EXPECT_EQ(Text(records[0], "ad_format"), "INTER");
  EXPECT_EQ(Text(records[0], "scene"), "main_win");
  EXPECT_EQ(Text(records[0], "premium_user"), "false");
}

TEST_F(AdsControllerTest, ACheckAndShowRoadAnswersEachOutcomeWithItsRecord) {
  struct Case {
    const char* name;
    AdType type;
    bool nativeServed;
    // An empty checker means that the caller sets no gate, and the road goes on to show.
    AdsChecker checker;
    bool displayFails;
    AdCause expected;
    std::size_t records;  // "ad_opportunity" records written
  };
  // A refusal still leaves one record, but native ads that the engine does not serve leave none,
  // since that road ends with NotImpl before an opportunity is recorded.
  const Case cases[] = {
      {"a refusing checker", AdType::Interstitial, true, [] { return false; }, false, AdCause::ImpCap, 1},
      {"shown and closed", AdType::Interstitial, true, [] { return true; }, false, AdCause::Success, 1},
      {"its display fails", AdType::Interstitial, true, {}, true, AdCause::DisplayFailed, 1},
      {"native, shown and closed", AdType::Native, true, {}, false, AdCause::Success, 1},
      {"native without native ads", AdType::Native, false, {}, false, AdCause::NotImpl, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MavoAnalytics::Reset();
    // The engine's support set outlives a case, so it is set both ways each time, and before Make,
    // which reads it.
    if (c.nativeServed) {
      sdk.supported.insert(AdType::Native);
    } else {
      sdk.supported.erase(AdType::Native);
    }
    auto controller = Make();
    std::shared_ptr<SingleAdsBase> unit = c.type == AdType::Native ? std::shared_ptr<SingleAdsBase>(Native())
                                                                   : std::shared_ptr<SingleAdsBase>(Inter());
    auto& script = c.type == AdType::Native ? Native()->script : Inter()->script;
    script.state = AdState::Loaded;
    script.displayFails = c.displayFails;
    // A unit that displays also closes by itself, so the road completes without the test raising
    // events. A failed display has no close to wait for.
    script.closeOnShow = !c.displayFails;
    auto road = c.type == AdType::Native ? controller->CheckAndShowNativeInterstitialAd("main_win", c.checker)
                                         : controller->CheckAndShowInterstitialAd("main_win", c.checker);
    const AdsResult result = Await(road);
    EXPECT_EQ(result.Cause, c.expected);
    EXPECT_EQ(result.Type, c.type);
    const auto records = Records("ad_opportunity");
    ASSERT_EQ(records.size(), c.records);
    if (c.records) {
      // The record tells how the show request went, so a later display failure is not in it. The
      // failing case answers DisplayFailed but its record carries the text for Success, while
      // ImpCap is recorded as it was answered.
      const AdCause recorded = c.expected == AdCause::DisplayFailed ? AdCause::Success : c.expected;
      EXPECT_EQ(Text(records[0], "item_category"), ToOpportunityResult(recorded)) << "the show's cause, not the close's";
    }
    // Each road must end what it began, whichever way it ends; an id left open would show here.
    EXPECT_EQ(controller->OpenOpportunities(), 0u);
  }
  // The comparisons above use the same conversion on both sides, so one literal text is pinned
  // here.
  EXPECT_EQ(ToOpportunityResult(AdCause::ImpCap), "imp_cap");
}

TEST_F(AdsControllerTest, ACheckerThatThrowsFailsTheRoadAndEndsItsOpportunity) {
  auto controller = Make();
  auto road = controller->CheckAndShowInterstitialAd("main_win", []() -> bool { throw std::runtime_error("no gate"); });
  // The road is run without reading its result, which would rethrow the checker's exception into
  // the test.
  RunUntil([&] { return road.IsCompleted(); }, 1);
  EXPECT_TRUE(road.IsFaulted());
  EXPECT_TRUE(log.Contains("CheckAndShowInterstitialAd exception: "));
  // The opportunity is begun before the checker runs its course, so the exception path has to end
  // it as well.
  EXPECT_EQ(controller->OpenOpportunities(), 0u);
}

TEST_F(AdsControllerTest, ARewardedAdAnswersByItsRewardAndItsClose) {
  struct Case {
    const char* name;
    std::vector<ScriptedEvent> afterShow;
    AdCause expected;
  };
  const Case cases[] = {
      {"watched to the end", {ScriptedEvent::Rewarded, ScriptedEvent::Hidden}, AdCause::Success},
      {"closed without its reward", {ScriptedEvent::Hidden}, AdCause::RewardedFailed},
      {"its display fails", {ScriptedEvent::DisplayFailed}, AdCause::DisplayFailed},
      {"its close never comes", {}, AdCause::ShowTimeout},
  };
  // One controller and one unit serve all cases, so an outcome that left either unable to show
  // again would fail the case after it.
  auto controller = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk.Rewarded()->script.state = AdState::Loaded;
    auto road = controller->ShowRewardedAd("hint");
    Run(0.2);
    ASSERT_FALSE(road.IsCompleted());
    for (ScriptedEvent event : c.afterShow) sdk.Rewarded()->Raise(event);
    // The default limit of 5 s would be too short for the last case, which raises no event and
    // ends only by the show's own timeout.
    EXPECT_EQ(Await(road, 95).Cause, c.expected);
  }
}

TEST_F(AdsControllerTest, APlaceholderRewardedUnitAnswersFakeAdsAndSoDoesItsLoadingDialog) {
  service.units = nullptr;
  auto controller = Make({AdType::Rewarded});
  std::optional<engine::Task<AdCause>> handed;
  // The dialog keeps the load's task and returns it as its own answer, so the test can check both
  // that it was opened and what it was told.
  AdsController::LoadingDialog dialog = [&](engine::TaskCompletionSource<AdCause> load) {
    handed = load.GetTask();
    return load.GetTask();
  };
  EXPECT_EQ(Await(controller->ShowRewardedAd("hint", false, dialog)).Cause, AdCause::FakeAds);
  ASSERT_TRUE(handed && handed->IsCompleted());
  EXPECT_EQ(handed->Result(), AdCause::FakeAds);
  // Without a dialog the same cause comes back, so callers can recognise the placeholder on either
  // road.
  EXPECT_EQ(Await(controller->ShowRewardedAd("hint")).Cause, AdCause::FakeAds);
}

TEST_F(AdsControllerTest, TheLoadingDialogHearsOfALoadWithin90Seconds) {
  struct Case {
    const char* name;
    std::optional<double> loadsAfter;  // seconds; none: never
    // What the dialog hears and what the caller gets can differ: a load during the wait reaches
    // the dialog as DelayedSuccess, but the finished show still answers Success.
    AdCause dialogHears;
    AdCause answer;
  };
  const Case cases[] = {
      {"loaded at once", 0.0, AdCause::Success, AdCause::Success},
      {"loaded during the first wait", 3.0, AdCause::DelayedSuccess, AdCause::Success},
      {"never loaded", std::nullopt, AdCause::LoadTimeout, AdCause::LoadTimeout},
  };
  auto controller = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MavoAnalytics::Reset();
    auto unit = sdk.Rewarded();
    unit->script.fill = testing::Fill::Pending;  // loaded only when the case says so
    const bool atOnce = c.loadsAfter && *c.loadsAfter == 0;
    unit->script.state = atOnce ? AdState::Loaded : AdState::Created;
    // The unit is shared by the cases, so both its state and its loaded flag are put back;
    // otherwise a later case would start out loaded.
    unit->SetLoaded(atOnce);
    std::optional<AdCause> heard;
    double heardAt = 0;
    // The dialog stays open until the load is decided, and notes the cause and the frame time
    // before passing the cause on.
    AdsController::LoadingDialog dialog = [&](engine::TaskCompletionSource<AdCause> load) -> engine::Task<AdCause> {
      AdCause cause = co_await load.GetTask();
      heard = cause;
      heardAt = Now();
      co_return cause;
    };
    const double start = Now();
    auto road = controller->ShowRewardedAd("hint", false, dialog);
    // The load happens only after the request has started waiting. At 3 s it falls between two
    // polls and is noticed at 5 s.
    if (c.loadsAfter && *c.loadsAfter > 0) {
      Run(*c.loadsAfter);
      unit->script.state = AdState::Loaded;
      unit->SetLoaded(true);
    }
    // The limit of 100 s lies beyond the 90 s load timeout, so the never loaded case can still
    // report its cause.
    ASSERT_TRUE(RunUntil([&] { return heard.has_value(); }, 100));
    EXPECT_EQ(*heard, c.dialogHears);
    if (c.dialogHears == AdCause::LoadTimeout) EXPECT_NEAR(heardAt - start, 90, 0.2);
    if (c.dialogHears == AdCause::DelayedSuccess) EXPECT_NEAR(heardAt - start, 5, 0.2) << "at the next 5 s poll";
    // A waiting record is written only if the ad was not ready when asked for: none for a load at
    // 0 s, one for the load at 3 s and one for no load at all.
    EXPECT_EQ(Records("ad_opportunity_waiting").size(), c.loadsAfter && *c.loadsAfter == 0 ? 0u : 1u);
    Run(0.2);
    // After a load the ad is on screen and needs its reward and then its close, in that order, to
    // answer Success. After a load timeout the request is already complete and nothing was shown.
    if (!road.IsCompleted()) {
      sdk.Rewarded()->Raise(ScriptedEvent::Rewarded);
      sdk.Rewarded()->Raise(ScriptedEvent::Hidden);
    }
    EXPECT_EQ(Await(road).Cause, c.answer);
  }
}

TEST_F(AdsControllerTest, ACancelledLoadingDialogEndsTheRequestWithItsEvent) {
  auto controller = Make();
  // Answers at once and leaves the load's source alone, as a user closing the dialog before the
  // load is decided.
  AdsController::LoadingDialog cancel = [](engine::TaskCompletionSource<AdCause>) {
    return engine::FromResult(AdCause::Canceled);
  };
  EXPECT_EQ(Await(controller->ShowRewardedAd("hint", false, cancel)).Cause, AdCause::Canceled);
  bool sent = false;
  for (const auto& event : MavoAnalytics::Instance().Events()) sent |= event.name == "rads_load_cancel";
  EXPECT_TRUE(sent);
  EXPECT_TRUE(sdk.Rewarded()->shownScenes.empty());
}

TEST_F(AdsControllerTest, EndingAnIdThatIsNotOpenIsAnAbnormalRecord) {
  auto controller = Make();
  const AdsResult result = controller->EndAdOpportunity("[7]#Rewarded#hint#1", AdCause::Success);
  EXPECT_EQ(result.Type, AdType::Unknown);
  Run(0.1);
  const auto abnormal = Records("ad_opportunity_abnormal");
  ASSERT_EQ(abnormal.size(), 1u);
  // Nothing is open under this id, so the format in the record comes from the id's own text, while
  // the returned result has the type Unknown.
  EXPECT_EQ(Text(abnormal[0], "ad_format"), "REWARDED");
  EXPECT_EQ(Text(abnormal[0], "item_name"), "[7]#Rewarded#hint#1");
  EXPECT_TRUE(Records("ad_opportunity").empty());

  // An open id is reused, not reopened.
  const std::string id = controller->BeginAdOpportunity(AdType::Interstitial, "");
  // Passing an open id back wins over the other arguments: the new scene is ignored and the same
  // id is returned.
  EXPECT_EQ(controller->BeginAdOpportunity(AdType::Interstitial, "other", id), id);
  EXPECT_NE(id.find("#Unknown#"), std::string::npos) << "an empty scene is the controller's";
}

TEST_F(AdsControllerTest, TheBannerLoadsHalfASecondAfterItCanAndNotWhileOffline) {
  // The device goes offline before Make, so that the banner's delay cannot start during the first
  // frames.
  Online(false);
  auto controller = Make({AdType::Banner});
  Run(2);
  EXPECT_EQ(AdsController::BannerAds(), nullptr) << "offline: no banner";
  Online(true);
  // At 0.4 s after coming online the half second is not over; the next 0.2 s bring it to 0.6 s and
  // the banner appears.
  Run(0.4);
  EXPECT_EQ(AdsController::BannerAds(), nullptr);
  Run(0.2);
  // This local hides the fixture's recorder of the same name. The banner is read through static
  // accessors because controllers share it.
  auto banner = std::dynamic_pointer_cast<testing::ScriptedBanner>(AdsController::BannerAds());
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->loadTimes.size(), 1u);
  EXPECT_EQ(AdsController::BannerReferenceCount(), 1);
}

TEST_F(AdsControllerTest, AShownBannerHidesOnRequestAndOneThatStopsLoadingIsDisposedAndReloaded) {
  // The interval is text in minutes and is set before the controller starts, so that it is in
  // force for the first check.
  sdk.configs["bannerAutoDisposeInterval"] = "5";
  auto controller = Make({AdType::Banner});
  // One second covers the half second before the banner is created, and the frames after it let
  // the load arrive.
  Run(1);
  auto banner = std::dynamic_pointer_cast<testing::ScriptedBanner>(AdsController::BannerAds());
  ASSERT_TRUE(banner);
  Run(0.2);
  ASSERT_TRUE(AdsController::BannerIsLoaded());
  controller->BannerProcessResumed();
  Run(0.2);
  EXPECT_TRUE(AdsController::BannerIsShown());
  EXPECT_EQ(banner->shownScenes.size(), 1u);
  controller->BannerProcessPaused();
  // Hiding takes effect within the call, so no frames are run before the check, unlike after the
  // resume.
  EXPECT_FALSE(AdsController::BannerIsShown());
  bool imp = false, hide = false;
  for (const auto& event : MavoAnalytics::Instance().Events()) {
    imp |= event.name == "bads_imp";
    hide |= event.name == "bads_hide";
  }
  EXPECT_TRUE(imp && hide);

  controller->BannerProcessResumed();
  Run(0.2);
  ASSERT_TRUE(AdsController::BannerIsShown());
  // The check runs every 5 minutes from the first show: the second finds 5 minutes without a load.
  Run(2 * 5 * 60 + 1);
  EXPECT_EQ(banner->disposeRequests, 1);
  // The old banner is still held by the test, so its address cannot be reused and the comparison
  // really tells the two apart.
  auto fresh = std::dynamic_pointer_cast<testing::ScriptedBanner>(AdsController::BannerAds());
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, banner) << "a controller still counts the banner in: a new one loads";
  EXPECT_EQ(fresh->loadTimes.size(), 1u);
}

}  // namespace
}  // namespace mavo::sdk::framework
