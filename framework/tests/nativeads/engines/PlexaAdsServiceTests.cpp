// [PlexaAdsService] the bridge service: engines made and kept by (type, id), relay events routed to
// them with the interstitial/native fallback, the streams (relay, revenue with the latest kept,
// analytics), failed creates that change nothing, and four plug-in reporting threads while engines
// are made and subscribers come and go; end to end, three formats shown as the PLEXA card.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ExceptionInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/engines/PlexaEngineTestSupport.h"
#include "platform/native/JavaStandardLibrary.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;
using ::platform::native::JavaValue;
namespace jdk = ::platform::native::jdk;

// Sends relay events to the service, directly or through the plug-in's reporting threads, and
// checks which engine callback and which stream receive them. An event is published first and then
// routed by ad type and engine id, where interstitial and native interstitial stand in for each
// other if the exact key is missing. Register makes an engine under a chosen id, Watch records
// what its callback raises and Deliveries gathers the records by name. Plug-in settings last
// beyond one call, so a forced create result has to be cleared before later creates. The last
// fixture drives real frames to load, show and close three formats.
constexpr std::string_view kTag = PlexaAdsService::TAG;

// Works on the shared service instance, so engines made by one step are still registered in the
// next. The log and the recorders are members, built before SetUp starts the service.
class PlexaAdsServiceTest : public mavo::sdk::framework::FrameworkProcessTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Answer(service.Initialize(Profile()))); }

  // An engine of `type` the plug-in numbers `id`.
  std::shared_ptr<IPlexaAdsEngine> Register(AdType type, int64_t id) {
    // The plug-in chooses the engine ids. Forcing its create result lets a test place an engine
    // under exactly the id its event will carry.
    auto settings = PluginLibrary::CurrentSettings();
    settings.createResult = id;
    PluginLibrary::Apply(settings);
    auto created = Answer(service.CreateAdEngine(type, ConfigJson("unit-" + std::to_string(id))));
    // Clears the forced id again. Otherwise a later create of the same type would get this id too
    // and take this engine's place.
    settings.createResult.reset();
    PluginLibrary::Apply(settings);
    return created;
  }
  // Records what the engine's callback raised, under `name`.
  void Watch(const std::string& name, const std::shared_ptr<IPlexaAdsEngine>& adEngine) {
    // The recorder is used where it lies in the map, whose entries do not move when further names
    // are added.
    auto& raised = watched[name];
    // The last branch casts to a reference, which throws std::bad_cast for a callback of none of
    // these types, so an engine that cannot be watched does not pass as one that received nothing.
    if (auto* banner = dynamic_cast<PlexaAdsBannerCallback*>(&adEngine->Callback())) raised.Watch(*banner);
    else if (auto* rewarded = dynamic_cast<PlexaAdsRewardedCallback*>(&adEngine->Callback())) raised.Watch(*rewarded);
    else raised.Watch(dynamic_cast<PlexaAdsFullscreenCallback&>(adEngine->Callback()));
  }
  // Leaves out engines that raised nothing, so a case lists only the receivers and an empty map
  // means that nobody was reached.
  std::map<std::string, std::vector<std::string>> Deliveries() const {
    std::map<std::string, std::vector<std::string>> result;
    for (const auto& [name, raised] : watched)
      if (!raised.Names().empty()) result[name] = raised.Names();
    return result;
  }

  PlexaAdsService& service = PlexaAdsService::Instance();
  BridgeLog log;
  std::map<std::string, Raised> watched;
};

TEST_F(PlexaAdsServiceTest, ARelayEventReachesItsEngineOrTheInterstitialFallback) {
  struct Registration {
    const char* name;
    AdType type;
    int64_t id;
  };
  struct Case {
    const char* title;
    std::vector<Registration> registered;
    AdType eventType;
    int64_t eventId;
    std::map<std::string, std::vector<std::string>> reached;
  };
  const std::vector<Case> cases = {
      {"exact", {{"inter", AdType::Interstitial, 7}}, AdType::Interstitial, 7, {{"inter", {"OnAdLoaded"}}}},
      {"interstitial falls back to native",
       {{"native", AdType::NativeInterstitial, 7}},
       AdType::Interstitial,
       7,
       {{"native", {"OnAdLoaded"}}}},
      {"native falls back to interstitial",
       {{"inter", AdType::Interstitial, 7}},
       AdType::NativeInterstitial,
       7,
       {{"inter", {"OnAdLoaded"}}}},
      {"the exact entry beats the fallback",
       {{"inter", AdType::Interstitial, 7}, {"native", AdType::NativeInterstitial, 7}},
       AdType::NativeInterstitial,
       7,
       {{"native", {"OnAdLoaded"}}}},
      {"unregistered rewarded", {}, AdType::Rewarded, 9, {}},
      {"no fallback for a rewarded", {{"inter", AdType::Interstitial, 9}}, AdType::Rewarded, 9, {}},
      {"no fallback to a banner", {{"banner", AdType::Banner, 7}}, AdType::Interstitial, 7, {}},
      {"another id", {{"inter", AdType::Interstitial, 7}}, AdType::Interstitial, 8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts with no engines. Without the reset, the interstitial 7 of the first case
    // would still hold the exact key in the second, and the fallback to native would not be tried.
    engine::ResetRegistry::ResetAll();
    ASSERT_TRUE(Answer(service.Initialize(Profile())));
    watched.clear();
    for (const auto& r : c.registered) Watch(r.name, Register(r.type, r.id));
    std::vector<std::shared_ptr<const RelayEvent>> published;
    auto stream = service.RelayEventStream().Subscribe([&](const auto& event) { published.push_back(event); });
    const auto event = Event(Kind::Loaded, c.eventType, c.eventId);
    // Called on this thread, so publishing and routing are done when it returns and the checks
    // need no waiting.
    service.OnRelayEvent(event);
    EXPECT_EQ(Deliveries(), c.reached);
    EXPECT_EQ(published, std::vector<std::shared_ptr<const RelayEvent>>{event}) << "published whatever the route";
    // An event that finds no engine is no error: cases such as the rewarded 9 must leave no line
    // under the service's tag.
    for (const auto& line : log.Lines()) EXPECT_NE(line.Tag(), kTag) << line.Message();
  }
}

TEST_F(PlexaAdsServiceTest, ACallbackErrorIsOneLineAndTheNextEventIsDelivered) {
  auto banner = Register(AdType::Banner, 3);
  Watch("banner", banner);
  std::vector<std::shared_ptr<const RelayEvent>> published;
  auto stream = service.RelayEventStream().Subscribe([&](const auto& event) { published.push_back(event); });

  // The callback throws, but the service catches it: the call returns normally and the failure
  // shows only in the log.
  service.OnRelayEvent(Event(Kind::Displayed, AdType::Banner, 3));  // a banner refuses this kind
  EXPECT_EQ(log.Texts(kError, kTag),
            std::vector<std::string>{"Error in relay event callback: Specified argument was out of the range of valid "
                                     "values. (Parameter 'relayEvent')\nActual value was AdDisplayed."});
  EXPECT_EQ(published.size(), 1u) << "published before routing";

  // Added next to the recorder on the same event, so one click meets a subscriber that works and
  // one that throws.
  auto failing = dynamic_cast<PlexaAdsBannerCallback&>(banner->Callback()).OnAdClicked.Subscribe([](const auto&) {
    throw std::runtime_error("unit failed");
  });
  service.OnRelayEvent(Event(Kind::Clicked, AdType::Banner, 3));
  EXPECT_EQ(log.Count(kError, kTag, "Error in relay event callback: unit failed"), 1);
  service.OnRelayEvent(Event(Kind::Loaded, AdType::Banner, 3));
  // The click was recorded although the other subscriber threw. Displayed is missing because the
  // banner refused it before raising anything.
  EXPECT_EQ(Deliveries().at("banner"), (std::vector<std::string>{"OnAdClicked", "OnAdLoaded"}));
  EXPECT_EQ(log.Texts(kError, kTag).size(), 2u);

  service.OnRelayEvent(nullptr);  // ignored: neither published nor routed
  // The three are Displayed, Clicked and Loaded; the null call added none.
  EXPECT_EQ(published.size(), 3u);
}

TEST_F(PlexaAdsServiceTest, AThrowingStreamSubscriberKeepsTheEventFromNobody) {
  Watch("inter", Register(AdType::Interstitial, 7));
  int first = 0, last = 0;
  auto a = service.RelayEventStream().Subscribe([&](const auto&) { ++first; });
  // Placed between two working subscribers, so the count of the last one shows that the throw did
  // not end the round.
  auto b = service.RelayEventStream().Subscribe([&](const auto&) { throw std::runtime_error("stream failed"); });
  auto c = service.RelayEventStream().Subscribe([&](const auto&) { ++last; });
  service.OnRelayEvent(Event(Kind::Hidden, AdType::Interstitial, 7));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  // Routing comes after publishing, so this also shows that a failing stream subscriber does not
  // keep the event from its engine.
  EXPECT_EQ(Deliveries().at("inter"), std::vector<std::string>{"OnAdHidden"});
  EXPECT_EQ(log.Texts(kError, kTag), std::vector<std::string>{"Error in relay event stream subscriber: stream failed"});
}

TEST_F(PlexaAdsServiceTest, TheRevenueStreamHoldsOnlyRevenueAndALateSubscriberGetsTheLatest) {
  // Keeps addresses, so the comparison proves that the very event passed in arrived, and not a
  // copy.
  std::vector<const RelayEvent*> revenue;
  auto early = service.RevenuePaidStream().Subscribe([&](const auto& event) { revenue.push_back(event.get()); });
  const auto paid = Event(Kind::Revenue, AdType::Rewarded, 9);
  service.OnRelayEvent(Event(Kind::Loaded, AdType::Rewarded, 9));
  service.OnRelayEvent(paid);
  // The Loaded event sent first is filtered out; only the paid one is passed on.
  EXPECT_EQ(revenue, std::vector<const RelayEvent*>{paid.get()});

  std::vector<const AdRevenuePaid*> late;
  auto lateSubscription = service.RevenuePaidStream().Subscribe([&](const auto& event) { late.push_back(event.get()); });
  // The latest event is handed over during Subscribe, with no further event needed. The cast is
  // unchecked and rests on the event having been made as Revenue.
  EXPECT_EQ(late, std::vector<const AdRevenuePaid*>{static_cast<const AdRevenuePaid*>(paid.get())});
  EXPECT_EQ(late[0]->PlexaAd()->Revenue(), 0.0025);

  // The streams replay the latest relay event: once another kind came, a revenue subscriber waits.
  const auto hidden = Event(Kind::Hidden, AdType::Rewarded, 9);
  service.OnRelayEvent(hidden);
  int afterHidden = 0;
  auto third = service.RevenuePaidStream().Subscribe([&](const auto&) { ++afterHidden; });
  EXPECT_EQ(afterHidden, 0);
  std::vector<const RelayEvent*> relay;
  auto all = service.RelayEventStream().Subscribe([&](const auto& event) { relay.push_back(event.get()); });
  // Three events have passed, but a new subscriber gets only the last of them; the stream keeps no
  // longer history.
  EXPECT_EQ(relay, std::vector<const RelayEvent*>{hidden.get()});
}

// Uses no fixture, because the subscription has to exist before Initialize: the plug-in's own
// event would otherwise be sent with nobody listening.
FRAMEWORK_PROCESS_TEST(PlexaAdsService, PluginAnalyticsEventsArePublished) {
  auto& service = PlexaAdsService::Instance();
  std::vector<std::string> names;
  std::mutex mutex;
  auto analytics = service.AnalyticsEventStream().Subscribe([&](const auto& event) {
    // Events arrive on the plug-in's reporting thread while the test reads the list on its own, so
    // both take the lock.
    std::lock_guard lock(mutex);
    names.push_back(event->EventName());
  });
  ASSERT_TRUE(Answer(service.Initialize(Profile())));
  // Waiting here also fixes the order: the start event is in the list before the custom one is
  // reported.
  PluginLibrary::Flush();  // the plug-in's own event, sent after its answer
  PluginLibrary::Report("onEvent", {JavaValue("custom_event"), jdk::NewHashMap({{"k", "v"}})});
  PluginLibrary::Flush();
  std::lock_guard lock(mutex);
  EXPECT_EQ(names, (std::vector<std::string>{"plexa_sdk_initialized", "custom_event"}));
}

TEST_F(PlexaAdsServiceTest, CreateFailuresChangeNeitherMap) {
  // A type outside the five: the argument error itself.
  auto outside = service.CreateAdEngine(static_cast<AdType>(5), ConfigJson("x"));
  // This error arrives as it was thrown, through the task. A failure while creating a known type
  // is wrapped in an AdOperationException, as the next case shows.
  auto range = Failed<ArgumentOutOfRangeException>(outside);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->ParamName(), "adType");
  EXPECT_NE(std::string(range->what()).find("Actual value was 5."), std::string::npos) << range->what();

  // MRec supports nothing, so it never creates.
  auto mrec = Failed<AdOperationException>(service.CreateAdEngine(AdType::MRec, ConfigJson("m")));
  ASSERT_TRUE(mrec);
  EXPECT_EQ(mrec->ErrorCode(), PlexaAdsErrorCode::AdOperationFailed);
  // The message is built from the type's name and the message of the cause. The cause itself stays
  // attached, so a caller can still tell an unsupported format from a plug-in refusal.
  EXPECT_EQ(mrec->BaseMessage(), "Failed to create MRec ad engine: The method or operation is not implemented.");
  EXPECT_EQ(mrec->Context().Size(), 0u);
  EXPECT_FALSE(mrec->EngineId());
  EXPECT_TRUE(CauseAs<NotImplementedException>(*mrec)) << "the cause is kept";

  // The plug-in refuses a configuration: the earlier engine of that key stays.
  auto kept = Register(AdType::Interstitial, 7);
  Watch("kept", kept);
  auto settings = PluginLibrary::CurrentSettings();
  // From here the plug-in refuses creates, until the result is cleared further down.
  settings.createResult = -1;
  PluginLibrary::Apply(settings);
  auto refused = Failed<AdOperationException>(service.CreateInterstitialAd(ConfigJson("refused")));
  ASSERT_TRUE(refused);
  // A reverse search limited to position 0 tests for a prefix; the text after it comes from the
  // cause and is left open.
  EXPECT_EQ(refused->BaseMessage().rfind("Failed to create Interstitial ad engine: ", 0), 0u) << refused->BaseMessage();
  EXPECT_EQ(service.GetInterstitialAdEngine(7), kept);
  // The refused result is not used as a key, so no half-made engine can be found under -1.
  EXPECT_EQ(service.GetInterstitialAdEngine(-1), nullptr);
  // Lookup and event routing are checked separately: the engine must be found by its id and also
  // still receive events.
  service.OnRelayEvent(Event(Kind::Loaded, AdType::Interstitial, 7));
  EXPECT_EQ(Deliveries().at("kept"), std::vector<std::string>{"OnAdLoaded"});

  // A later create is unaffected.
  settings.createResult.reset();
  PluginLibrary::Apply(settings);
  auto rewarded = Answer(service.CreateRewardedAd(ConfigJson("rewarded")));
  ASSERT_TRUE(rewarded);
  // The lookup takes a 32-bit id while the engine holds 64 bits, so the value is narrowed on the
  // way in.
  EXPECT_EQ(service.GetRewardedAdEngine(static_cast<int32_t>(rewarded->EngineId())), rewarded);
  EXPECT_TRUE(log.Texts(kError, kTag).empty()) << "the service does not log a failed create";
}

TEST_F(PlexaAdsServiceTest, LookupsAreByFormatAndClearingCachesKeepsEngines) {
  auto banner = Register(AdType::Banner, 4);
  EXPECT_EQ(service.GetBannerAdEngine(4), banner);
  // Ids count per format: the number 4 belongs to the banner alone, and asking for it as another
  // format gives null.
  EXPECT_EQ(service.GetInterstitialAdEngine(4), nullptr);
  EXPECT_EQ(service.GetNativeInterstitialAdEngine(4), nullptr);
  EXPECT_EQ(service.GetRewardedAdEngine(4), nullptr);

  auto first = Register(AdType::Rewarded, 5);
  auto second = Register(AdType::Rewarded, 5);  // the same key again replaces the first
  EXPECT_EQ(service.GetRewardedAdEngine(5), second);
  Watch("first", first);
  Watch("second", second);

  Answer(service.ClearEngineCaches());
  EXPECT_EQ(service.GetBannerAdEngine(4), banner);
  service.OnRelayEvent(Event(Kind::Rewarded, AdType::Rewarded, 5));
  // The first engine still exists and is watched, but since the second took its key it receives
  // nothing. The delivery also shows that clearing the caches left the routing in place.
  EXPECT_EQ(Deliveries(), (std::map<std::string, std::vector<std::string>>{{"second", {"OnAdUserRewarded"}}}));
}

// Four reporting threads deliver while engines are made and subscribers come and go: every event
// reaches its engine exactly once and the stream sees all of them.
TEST_F(PlexaAdsServiceTest, FourReportingThreadsLoseNothingAndRouteNothingTwice) {
  // SetUp has already started the service, so it is reset and started again, this time with four
  // reporting threads in the settings.
  engine::ResetRegistry::ResetAll();
  auto settings = PluginLibrary::CurrentSettings();
  settings.reportThreads = 4;
  PluginLibrary::Apply(settings);
  ASSERT_TRUE(Answer(service.Initialize(Profile())));

  // 8 engines and 250 rounds give 2000 clicks in all, 250 for each engine.
  constexpr int kEngines = 8, kRounds = 250;
  std::vector<std::shared_ptr<PlexaAdsInterstitialEngine>> engines;
  // Atomics cannot be moved when the vector grows, so each lives on the heap, where its address
  // also stays the same for the handler that captured it.
  std::vector<std::unique_ptr<std::atomic<int>>> counts;
  engine::CompositeDisposable subscriptions;
  for (int i = 0; i < kEngines; ++i) {
    engines.push_back(Answer(service.CreateInterstitialAd(ConfigJson("unit-" + std::to_string(i)))));
    counts.push_back(std::make_unique<std::atomic<int>>(0));
    subscriptions.Add(engines.back()->Callback().OnAdClicked.Subscribe(
        [count = counts.back().get()](const auto&) { count->fetch_add(1); }));
  }
  std::atomic<int> published{0};
  auto stream = service.RelayEventStream().Subscribe([&](const auto&) { published.fetch_add(1); });

  std::atomic<bool> reporting{true};
  std::thread churn([&] {
    int made = 0;
    // At least four rounds run even if the reports are delivered before this thread gets going, so
    // some creating and subscribing takes place in each run.
    while (reporting.load() || made < 4) {
      auto extra = Answer(service.CreateNativeInterstitialAd(ConfigJson("extra")));
      auto passing = extra->Callback().OnAdClicked.Subscribe([](const auto&) {});
      // Walks round the eight counted engines by remainder, so their subscriber lists change while
      // clicks are being raised on them.
      auto onKept = engines[static_cast<size_t>(made) % kEngines]->Callback().OnAdClicked.Subscribe([](const auto&) {});
      ++made;
    }
  });
  // Each round visits all engines, so neighbouring reports belong to different engines and the
  // four threads route to several at once.
  for (int round = 0; round < kRounds; ++round)
    for (const auto& adEngine : engines)
      PluginLibrary::Report("onAdClicked", {jdk::NewHashMap({{"engine_id", jdk::Box(adEngine->EngineId())},
                                                             {"ad_type", "Interstitial"},
                                                             {"ad_platform", "MAX"},
                                                             {"revenue", jdk::Box(0.0)},
                                                             {"ad_unit_id", "unit"}})});
  // Waits for the clicks before the flag drops, so the churn goes on for as long as they are being
  // delivered.
  PluginLibrary::Flush();
  reporting.store(false);
  churn.join();
  // Drains anything still queued once the churn thread has ended, before the counters are read.
  PluginLibrary::Flush();

  // The exact number catches both faults: fewer than 250 means a lost event, more means one routed
  // twice.
  for (int i = 0; i < kEngines; ++i) EXPECT_EQ(counts[static_cast<size_t>(i)]->load(), kRounds) << "engine " << i;
  // The stream must show the 2000 clicks and nothing else, so the engines made meanwhile add no
  // relay event.
  EXPECT_EQ(published.load(), kRounds * kEngines);
  EXPECT_TRUE(log.Texts(kError, kTag).empty());
}

// The road the mediation engine takes: start the plug-in through the service, make an
// interstitial, a native interstitial and a rewarded engine, load them on the frame clock and show
// each in turn as the PLEXA card; every event reaches its own engine's callback. With
// SPOTDIFF_SHOTS set each card is saved there as a picture.
class PlexaAdsServiceEndToEndTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  // Steps the engine by zero seconds until the task completes, yielding so that other threads can
  // get on. No game time passes, so a timed wait such as the load latency does not advance. The
  // limit of 100000 rounds turns a task that does not finish into a failed check and not an
  // endless loop.
  template <class T>
  T Settle(const engine::Task<T>& task) {
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
      engine.Step(0);
      std::this_thread::yield();
    }
    EXPECT_TRUE(task.IsCompleted());
    if (task.IsFaulted()) ADD_FAILURE() << engine::ExceptionInfo::From(task.Exception()).message;
    return task.Result();
  }
  // Advances the clock by 0.1 seconds a frame and waits for the plug-in's reports after each one.
  // The closing step of zero lets the engine handle what the last wait brought in, without moving
  // time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.Step(0.1f);
      PluginLibrary::Flush();
    }
    engine.Step(0);
  }

  PlexaAdsService& service = PlexaAdsService::Instance();
  BridgeLog log;
  std::map<std::string, Raised> raised;
};

TEST_F(PlexaAdsServiceEndToEndTest, ThreeFormatsLoadShowAndCloseWithTheirRoutedEvents) {
  ASSERT_TRUE(Settle(service.Initialize(Profile())));
  auto inter = Settle(service.CreateInterstitialAd(ConfigJson("inter-unit")));
  auto native = Settle(service.CreateNativeInterstitialAd(ConfigJson("native-unit")));
  auto rewarded = Settle(service.CreateRewardedAd(ConfigJson("rewarded-unit")));
  ASSERT_TRUE(inter && native && rewarded);
  // The recorders are attached before the loads start, or OnAdLoaded would be missing from the
  // lists compared at the end.
  raised["Interstitial"].Watch(inter->Callback());
  raised["NativeInterstitial"].Watch(native->Callback());
  raised["Rewarded"].Watch(rewarded->Callback());
  // True means the load was accepted. The ad itself arrives later on the frame clock, which has
  // not moved yet.
  EXPECT_TRUE(Settle(inter->LoadAd()));
  EXPECT_TRUE(Settle(native->LoadAd()));
  EXPECT_TRUE(Settle(rewarded->LoadAd()));
  // 12 frames of 0.1 seconds make 1.2 seconds, enough for all three loads, which wait side by
  // side.
  Frames(12);  // the network's 1 s latency

  // The requests are passed by address, so they are declared here to outlive the functions that
  // show them.
  const InterstitialShowRequest interRequest("level_end");
  const NativeInterstitialShowRequest nativeRequest("level_end");
  const RewardedShowRequest rewardedRequest("hint");
  // Kept as functions so that a show begins only in its turn, after the card before it has been
  // closed.
  const std::vector<std::pair<std::string, std::function<engine::Task<bool>()>>> shows = {
      {"Interstitial", [&] { return inter->ShowAd(&interRequest); }},
      {"NativeInterstitial", [&] { return native->ShowAd(&nativeRequest); }},
      {"Rewarded", [&] { return rewarded->ShowAd(&rewardedRequest); }},
  };
  for (const auto& [name, show] : shows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Settle(show()));
    Frames(1);
    engine::GameObject* screen = engine::FindObject(PluginLibrary::kAdScreen);
    // A fatal check, because the lines below use the pointer.
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Find("Card/Title")->GetComponent<engine::Text>()->text, "PLEXA");
    // Without the variable no renderer is made, so an ordinary run needs no drawing device.
    if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
      auto renderer = engine::Renderer::Create({});
      ASSERT_TRUE(renderer);
      engine::SceneRenderer scene(*renderer);
      scene.DrawFrame();
      renderer->SaveScreenshot(std::string(folder) + "/plexa-service-" + name + ".png");
    }
    // Presses the card's close button through its click event. The frame after it lets the closing
    // report reach the callback before the list is read.
    screen->Find("Card/CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(1);
    // The whole list is compared, in order, so an event routed to the wrong one of the three
    // engines would show as a missing or extra entry. A new show leaves the lists of the others
    // unchanged.
    EXPECT_EQ(raised[name].Names(),
              (std::vector<std::string>{"OnAdLoaded", "OnAdDisplayed", "OnAdRevenuePaid", "OnAdHidden"}));
  }
  EXPECT_TRUE(log.Texts(kError, kTag).empty());
  EXPECT_EQ(log.Leaks(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
