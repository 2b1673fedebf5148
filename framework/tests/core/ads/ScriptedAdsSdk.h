#pragma once
// A scriptable ad engine for the ads tests: every unit's state, the causes its requests answer,
// the events its loads and shows raise and the thread those events arrive on are set by the
// test, and everything the framework asked of the engine is recorded.
//
//   ScriptedAdsSdk sdk;                                  // serves all four formats
//   auto inter = sdk.Interstitial();                     // cached and Init-ed: its keeper is attached
//   inter->script.fill = Fill::NoFill;                   // every load ends in a load failure
//   inter->script.delivery = Delivery::SdkThread;        // callbacks come from the engine's own thread
//   inter->Raise(ScriptedEvent::Clicked, {{"ad_creative_id", std::string("c1")}});
//   sdk.FlushSdkThread();                                // the engine's thread delivered everything
//
// Outcomes are timed on the unscaled frame clock (`script.loadLatency`); events delivered on the
// main thread arrive in a later queue phase, never inside the request that caused them. The
// script is read and the records are written on the main thread; only the delivery of an event
// runs on the engine's thread.
#include <any>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Timers.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/BannerAd.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/ads/InterstitialAd.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/ads/NativeInterstitialAd.h"
#include "framework/core/ads/RewardedAd.h"

namespace mavo::sdk::framework::testing {

// The scripted engine's own callbacks. `Unmapped` has no framework event; `OutOfRange` is mapped
// to a number outside the framework's events.
enum class ScriptedEvent { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, Rewarded, AmazonCompleted,
                           Unmapped, OutOfRange };

// Where the engine's callbacks arrive.
enum class Delivery {
  MainThread,  // posted to the main thread's queue
  SdkThread,   // on the engine's own thread
};

// What a load does once it was accepted.
enum class Fill {
  Filled,   // the unit becomes Loaded and raises Loaded
  NoFill,   // the unit becomes Failed and raises LoadFailed
  Pending,  // the unit stays Loading until the test calls FinishLoad
};

struct UnitScript {
  AdState state = AdState::Created;  // what GetState answers
  bool failGetState = false;         // GetState throws
  AdCause loadCause = AdCause::Success;
  Fill fill = Fill::Filled;
  double loadLatency = 0;  // unscaled seconds from the request to its outcome
  AdCause showCause = AdCause::Success;
  bool displayFails = false;  // an accepted show raises DisplayFailed instead of Displayed
  bool closeOnShow = false;   // an accepted show raises Displayed and Hidden
  AdCause resetCause = AdCause::Success;
  ObjectMap eventArguments;   // merged into every event the unit raises itself
  Delivery delivery = Delivery::MainThread;
};

// The engine's own thread: runs what it is given in order.
class SdkThread {
 public:
  SdkThread() : _thread([this] { Run(); }) {}
  ~SdkThread() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
  }
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Post(std::function<void()> work) {
    {
      std::lock_guard lock(_mutex);
      _queue.push_back(std::move(work));
    }
    _wake.notify_all();
  }
  // Returns once everything posted so far has run.
  void Flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
  }
  std::thread::id Id() const { return _thread.get_id(); }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_queue.empty()) return;
      auto work = std::move(_queue.front());
      _queue.pop_front();
      _busy = true;
      lock.unlock();
      work();
      lock.lock();
      _busy = false;
      if (_queue.empty()) _idle.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _queue;
  bool _busy = false;
  bool _stopping = false;
  std::thread _thread;
};

template <class Format>
class ScriptedUnit final : public Format {
 public:
  ScriptedUnit(std::shared_ptr<SdkThread> thread, AdUnitId id, std::string typeName, Delivery delivery)
      : _thread(std::move(thread)), _id(std::move(id)), _typeName(std::move(typeName)) {
    script.delivery = delivery;
  }

  UnitScript script;
  // What the framework asked, in order.
  std::vector<double> loadTimes;  // unscaled frame time of each load request
  std::vector<std::string> shownScenes;
  int stateQueries = 0;
  int hideRequests = 0;
  int disposeRequests = 0;
  int resetRequests = 0;
  std::atomic<int> offMainRequests{0};  // requests that came from another thread than the main one

  // The event as the engine would deliver it (script.delivery), with the script's arguments.
  void Raise(ScriptedEvent event, ObjectMap arguments = {}) {
    for (const auto& [key, value] : script.eventArguments) arguments.emplace(key, value);
    auto self = std::static_pointer_cast<ScriptedUnit>(this->shared_from_this());
    auto deliver = [self, event, arguments = std::move(arguments)]() mutable {
      self->DispatchEvent(event, std::move(arguments));
    };
    if (script.delivery == Delivery::SdkThread) {
      _thread->Post(std::move(deliver));
    } else {
      engine::Engine::Current().PostToMain(std::move(deliver));
    }
  }
  // Ends a load left pending: the state changes now, the event is delivered as scripted.
  void FinishLoad(bool filled) {
    script.state = filled ? AdState::Loaded : AdState::Failed;
    Raise(filled ? ScriptedEvent::Loaded : ScriptedEvent::LoadFailed);
  }
  // The shown ad closes.
  void Close() {
    script.state = AdState::Created;
    Raise(ScriptedEvent::Hidden);
  }

  const std::map<ScriptedEvent, AdEvent>& EventsMapping() const override {
    static const std::map<ScriptedEvent, AdEvent> mapping{
        {ScriptedEvent::Loaded, AdEvent::AdLoaded},
        {ScriptedEvent::LoadFailed, AdEvent::AdLoadFailed},
        {ScriptedEvent::Displayed, AdEvent::AdDisplayed},
        {ScriptedEvent::DisplayFailed, AdEvent::AdDisplayFailed},
        {ScriptedEvent::Clicked, AdEvent::AdClick},
        {ScriptedEvent::Hidden, AdEvent::AdHidden},
        {ScriptedEvent::Rewarded, AdEvent::AdRewarded},
        {ScriptedEvent::AmazonCompleted, AdEvent::AdAmazonRequestCompleted},
        {ScriptedEvent::OutOfRange, static_cast<AdEvent>(8)},
    };
    return mapping;
  }
  framework::AdUnitId AdUnitId() const override { return _id; }
  std::string TypeName() const override { return _typeName; }

  engine::Task<AdState> GetState() override {
    NoteThread();
    ++stateQueries;
    if (script.failGetState) throw std::runtime_error("the engine has no state");
    return engine::FromResult(script.state);
  }
  engine::Task<AdCause> RequestLoad() override {
    NoteThread();
    loadTimes.push_back(engine::Engine::Current().Time().unscaledTime);
    if (script.loadCause != AdCause::Success) return engine::FromResult(script.loadCause);
    script.state = AdState::Loading;
    if (script.fill != Fill::Pending) {
      const bool filled = script.fill == Fill::Filled;
      std::weak_ptr<AdsDelegate> weak = this->weak_from_this();
      auto finish = [weak, filled] {
        if (auto self = weak.lock()) std::static_pointer_cast<ScriptedUnit>(self)->FinishLoad(filled);
      };
      if (script.loadLatency > 0) {
        engine::Engine::Current().GetTimers().After(script.loadLatency, std::move(finish), engine::TimeKind::Unscaled);
      } else {
        finish();
      }
    }
    return engine::FromResult(AdCause::Success);
  }
  engine::Task<AdCause> RequestShow(std::string scene, bool, ObjectMap) override {
    NoteThread();
    shownScenes.push_back(scene);
    if (script.showCause != AdCause::Success) return engine::FromResult(script.showCause);
    script.state = AdState::Created;  // the ad is used up
    ObjectMap placement{{"ad_placement", scene}};
    if (script.displayFails) {
      Raise(ScriptedEvent::DisplayFailed, placement);
    } else {
      Raise(ScriptedEvent::Displayed, placement);
      if (script.closeOnShow) Raise(ScriptedEvent::Hidden, placement);
    }
    return engine::FromResult(AdCause::Success);
  }
  engine::Task<bool> RequestHide() override {
    NoteThread();
    ++hideRequests;
    return engine::FromResult(true);
  }
  engine::Task<bool> RequestDispose() override {
    NoteThread();
    ++disposeRequests;
    return engine::FromResult(true);
  }
  engine::Task<AdCause> RequestReset() override {
    NoteThread();
    ++resetRequests;
    return engine::FromResult(script.resetCause);
  }

 private:
  void NoteThread() {
    engine::Engine* live = engine::Engine::TryCurrent();
    if (!live || !live->IsMainThread()) ++offMainRequests;
  }

  std::shared_ptr<SdkThread> _thread;
  framework::AdUnitId _id;
  std::string _typeName;
};

using ScriptedInterstitial = ScriptedUnit<InterstitialAd<ScriptedEvent>>;
using ScriptedNativeInterstitial = ScriptedUnit<NativeInterstitialAd<ScriptedEvent>>;
using ScriptedRewarded = ScriptedUnit<RewardedAd<ScriptedEvent>>;
using ScriptedBanner = ScriptedUnit<BannerAd<ScriptedEvent>>;

class ScriptedAdsSdk final : public MavoAdsSdk {
 public:
  // What the engine says it serves.
  std::set<AdType> supported{AdType::Interstitial, AdType::Rewarded, AdType::Banner, AdType::Native};
  // InitSdk's answer; `initThrows` makes it fail instead.
  bool initResult = true;
  bool initThrows = false;
  int initCalls = 0;
  // The delivery of units made from now on.
  Delivery delivery = Delivery::MainThread;
  std::map<std::string, std::string> configs;
  std::vector<std::pair<std::string, std::any>> invocations;
  std::shared_ptr<IAdsImpressionListener> impressionListener;
  // How often each format's unit was asked for.
  std::map<AdType, int> unitRequests;

  ~ScriptedAdsSdk() override { FlushSdkThread(); }

  // The cached units, made and Init-ed on first use, typed.
  std::shared_ptr<ScriptedInterstitial> Interstitial(const std::string& id = "inter-1") {
    return Cached<ScriptedInterstitial>(_interstitials, id, "ScriptedInterstitial");
  }
  std::shared_ptr<ScriptedNativeInterstitial> Native(const std::string& id = "native-1") {
    return Cached<ScriptedNativeInterstitial>(_natives, id, "ScriptedNativeInterstitial");
  }
  std::shared_ptr<ScriptedRewarded> Rewarded() { return Cached<ScriptedRewarded>(_rewarded, "rewarded-1", "ScriptedRewarded"); }
  // A new banner with the observer attached.
  std::shared_ptr<ScriptedBanner> Banner(std::shared_ptr<AdsLifecycleObserver> observer = {}) {
    auto unit = std::make_shared<ScriptedBanner>(_thread, AdUnitId{"banner-1", "banner-1"}, "ScriptedBanner", delivery);
    unit->Init();
    if (observer) unit->AddObserver(std::move(observer));
    return unit;
  }

  void FlushSdkThread() { _thread->Flush(); }
  std::thread::id SdkThreadId() const { return _thread->Id(); }
  // A paid impression, on the scripted delivery's thread.
  void PayImpression(ImpressionData data) {
    auto listener = impressionListener;
    if (!listener) return;
    auto pay = [listener, data = std::move(data)]() mutable { engine::Forget(listener->OnAdsImpression(std::move(data))); };
    if (delivery == Delivery::SdkThread) {
      _thread->Post(std::move(pay));
    } else {
      engine::Engine::Current().PostToMain(std::move(pay));
    }
  }

  std::string AdPlatform() const override { return "SCRIPTED"; }
  AdsUnitMap InterstitialAds() const override { return Untyped(_interstitials); }
  AdsUnitMap NativeInterstitialAds() const override { return Untyped(_natives); }
  AdsUnitMap RewardedAds() const override { return Untyped(_rewarded); }
  void SetAdsImpressionListener(std::shared_ptr<IAdsImpressionListener> listener) override {
    impressionListener = std::move(listener);
  }
  engine::Task<bool> InitSdk(std::optional<MavoUser>) override {
    ++initCalls;
    if (initThrows) throw std::runtime_error("the engine did not start");
    return engine::FromResult(initResult);
  }
  engine::Task<std::shared_ptr<Ads>> GetInterstitialAds(AdId id) override {
    ++unitRequests[AdType::Interstitial];
    return engine::FromResult(std::shared_ptr<Ads>(Interstitial(IdOr(id, "inter-1"))));
  }
  engine::Task<std::shared_ptr<Ads>> GetNativeInterstitialAds(AdId id) override {
    ++unitRequests[AdType::Native];
    if (!supported.count(AdType::Native)) return MavoAdsSdk::GetNativeInterstitialAds(std::move(id));
    return engine::FromResult(std::shared_ptr<Ads>(Native(IdOr(id, "native-1"))));
  }
  engine::Task<std::shared_ptr<Ads>> GetRewardsAds() override {
    ++unitRequests[AdType::Rewarded];
    return engine::FromResult(std::shared_ptr<Ads>(Rewarded()));
  }
  engine::Task<std::shared_ptr<Ads>> CreateBannerAds(std::string, std::shared_ptr<AdsLifecycleObserver> observer) override {
    return engine::FromResult(std::shared_ptr<Ads>(Banner(std::move(observer))));
  }
  std::set<AdType> GetSupportedAdType() const override { return supported; }
  std::optional<std::string> GetConfig(const std::string& key) const override {
    auto found = configs.find(key);
    if (found == configs.end()) return std::nullopt;
    return found->second;
  }
  engine::Task<std::any> Invoke(std::string method, std::any argument) override {
    invocations.emplace_back(std::move(method), std::move(argument));
    return engine::FromResult(std::any());
  }

 private:
  template <class Unit>
  using Cache = std::map<std::string, std::shared_ptr<Unit>>;

  template <class Unit>
  std::shared_ptr<Unit> Cached(Cache<Unit>& cache, const std::string& id, const char* typeName) {
    auto& unit = cache[id];
    if (!unit) {
      unit = std::make_shared<Unit>(_thread, AdUnitId{id, id}, typeName, delivery);
      unit->Init();
    }
    return unit;
  }
  template <class Unit>
  static AdsUnitMap Untyped(const Cache<Unit>& cache) {
    AdsUnitMap map;
    for (const auto& [id, unit] : cache) map[AdUnitId{id, id}] = unit;
    return map;
  }
  static std::string IdOr(const AdId& id, const char* fallback) {
    return id.AdUnitId.Id().empty() ? std::string(fallback) : id.AdUnitId.Id();
  }

  std::shared_ptr<SdkThread> _thread = std::make_shared<SdkThread>();
  Cache<ScriptedInterstitial> _interstitials;
  Cache<ScriptedNativeInterstitial> _natives;
  Cache<ScriptedRewarded> _rewarded;
};

// The ads service as units and keepers see it, registered while it lives: available or not,
// the base show checks (recorded) over a configuration the test sets.
class TestAdsService final : public AdsManagerDelegate {
 public:
  explicit TestAdsService(bool initialized = true) : _initialized(initialized) { Register(this); }
  ~TestAdsService() override { Unregister(this); }

  AdsConfig config = AdsConfig::Default();
  int32_t fullscreenAdsMinInterval = 10;  // the app's deployment
  // With an engine the service hands out its units, formats and configuration (else the base's
  // placeholders).
  ScriptedAdsSdk* units = nullptr;
  bool noAds = false;
  std::vector<std::string> interstitialChecks;
  std::vector<std::string> nativeChecks;

  void SetInitialized(bool initialized) { _initialized.Set(initialized); }
  // No ads service registered until Rejoin.
  void Withdraw() { Unregister(this); }
  void Rejoin() { Register(this); }
  engine::Observable<bool> ObservableInitialized() const override { return _initialized.AsObservable(); }
  bool IsInitialized() const override { return _initialized.Value(); }
  AdCause CanShowInterstitial(const std::string& scene) override {
    interstitialChecks.push_back(scene);
    return AdsManagerDelegate::CanShowInterstitial(scene);
  }
  AdCause CanShowNativeInterstitial(const std::string& scene) override {
    nativeChecks.push_back(scene);
    return AdsManagerDelegate::CanShowNativeInterstitial(scene);
  }
  AdsConfig GetAdsConfig() const override { return config; }
  int32_t FullscreenAdsMinInterval() const override { return fullscreenAdsMinInterval; }
  bool IsPurchasedNoAd() const override { return noAds; }

  engine::Task<std::shared_ptr<AdsDelegate>> GetInterstitialAds(AdId id) override {
    if (!units) return AdsManagerDelegate::GetInterstitialAds(std::move(id));
    return Upcast(units->GetInterstitialAds(std::move(id)));
  }
  engine::Task<std::shared_ptr<AdsDelegate>> GetNativeInterstitialAds(AdId id) override {
    if (!units) return AdsManagerDelegate::GetNativeInterstitialAds(std::move(id));
    return Upcast(units->GetNativeInterstitialAds(std::move(id)));
  }
  engine::Task<std::shared_ptr<AdsDelegate>> GetRewardsAds() override {
    if (!units) return AdsManagerDelegate::GetRewardsAds();
    return Upcast(units->GetRewardsAds());
  }
  engine::Task<std::shared_ptr<AdsDelegate>> CreateBannerAds(std::string scene,
                                                              std::shared_ptr<AdsLifecycleObserver> observer) override {
    if (!units) return AdsManagerDelegate::CreateBannerAds(std::move(scene), std::move(observer));
    return Upcast(units->CreateBannerAds(std::move(scene), std::move(observer)));
  }
  std::set<AdType> GetSupportedAdType() const override {
    return units ? units->GetSupportedAdType() : AdsManagerDelegate::GetSupportedAdType();
  }
  std::optional<std::string> GetConfig(const std::string& key) const override {
    return units ? units->GetConfig(key) : std::nullopt;
  }
  // Engine commands go here when set (else the base's: none).
  std::function<engine::Task<std::any>(std::string, std::any)> invoke;
  engine::Task<std::any> Invoke(std::string method, std::any argument) override {
    if (!invoke) return AdsManagerDelegate::Invoke(std::move(method), std::move(argument));
    return invoke(std::move(method), std::move(argument));
  }

 private:
  static engine::Task<std::shared_ptr<AdsDelegate>> Upcast(engine::Task<std::shared_ptr<Ads>> unit) {
    co_return co_await unit;
  }

  engine::ReactiveProperty<bool> _initialized;
};

}  // namespace mavo::sdk::framework::testing
