/*
 * Connects the native ad plug-in to the engines made for it. CreateAdEngine builds an engine,
 * awaits its Create and Initialize, then registers the engine and a relay callback under the same
 * type and id. The listeners that Initialize hands out publish an incoming relay event on a
 * subject first and then pass it to the matching engine's callback. Where both locks are held, the
 * generation lock is taken before the maps lock: the first ties listeners to the start they came
 * from, the second guards the two maps.
 */
#include "framework/nativeads/engines/PlexaAdsService.h"

#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/nativeads/records/PlexaAdsException.h"

namespace mavo::varozu::ads::plexaads {

using mavo::sdk::framework::utils::log::Log;

namespace {

// Falls back to the exception's type name when its message is empty, so a log line or wrapped
// error still says something about the cause.
std::string MessageOf(std::exception_ptr error) {
  std::string message = engine::ExceptionInfo::From(error).message;
  return message.empty() ? engine::ExceptionInfo::From(error).type : message;
}

// Each subscriber's call guarded on its own: one that throws is logged and the event still
// reaches the others (and the engine it is routed to).
template <class T>
engine::Observable<T> GuardedPerSubscriber(engine::Observable<T> source, std::string_view what) {
  // The wrapper is built anew for each subscription, so one subscriber's failure stays in its own
  // onNext. The name is held as a string_view and must outlive the stream; the callers here pass
  // string literals.
  return engine::Observable<T>([source = std::move(source), what](engine::Observer<T> observer) {
    // The original onNext is moved into the lambda before the lambda takes its place. The
    // observer's other members go on to the source unchanged.
    observer.onNext = [onNext = std::move(observer.onNext), what](const T& value) {
      if (!onNext) return;
      try {
        onNext(value);
      } catch (...) {
        Log::Error(std::string("Error in ") + std::string(what) + " subscriber: " + MessageOf(std::current_exception()),
                   PlexaAdsService::TAG);
      }
    };
    return source.Subscribe(std::move(observer));
  });
}

}  // namespace

// A friend for the reset hook (the service is made once and never replaced).
struct PlexaAdsServiceAccess {
  static void Reset() { PlexaAdsService::Instance().Reset(); }
};

namespace {
// Registers the hook during static initialisation. The variable exists only to make that call run,
// hence maybe_unused.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { PlexaAdsServiceAccess::Reset(); });
}  // namespace

PlexaAdsService& PlexaAdsService::Instance() {
  // Never destroyed: the plug-in's threads may still report while the process ends.
  static PlexaAdsService* const instance = new PlexaAdsService();
  return *instance;
}

// Taking the generation lock exclusively waits for running deliveries to end and holds back new
// ones. Calling this from inside a delivery would therefore wait on the caller's own shared lock.
void PlexaAdsService::Reset() {
  std::unique_lock generation(_generationMutex);
  ++_generation;
  {
    std::unique_lock lock(_mapsMutex);
    _adsEnginesMap.clear();
    _relayEventCallbacks.clear();
  }
  // The subjects replay their latest value to new subscribers, so null overwrites the old event.
  // The stream filters drop null, and subscribers never see it.
  _relayEventSubject.OnNext(nullptr);
  _analyticsSubject.OnNext(nullptr);
}

engine::Observable<std::shared_ptr<const RelayEvent>> PlexaAdsService::RelayEventStream() const {
  return GuardedPerSubscriber(
      _relayEventSubject.AsObservable().Where([](const std::shared_ptr<const RelayEvent>& event) { return !!event; }),
      "relay event stream");
}

engine::Observable<std::shared_ptr<const AnalyticsEvent>> PlexaAdsService::AnalyticsEventStream() const {
  return GuardedPerSubscriber(
      _analyticsSubject.AsObservable().Where([](const std::shared_ptr<const AnalyticsEvent>& event) { return !!event; }),
      "analytics event stream");
}

engine::Observable<std::shared_ptr<const AdRevenuePaid>> PlexaAdsService::RevenuePaidStream() const {
  return GuardedPerSubscriber(
      _relayEventSubject.AsObservable()
          .Where([](const std::shared_ptr<const RelayEvent>& event) {
            // The cast of a null event is null as well, so this one test drops both the "no event
            // yet" value and relay events of other classes; that makes the static cast below
            // valid.
            return dynamic_cast<const AdRevenuePaid*>(event.get()) != nullptr;
          })
          .Select([](const std::shared_ptr<const RelayEvent>& event) {
            return std::static_pointer_cast<const AdRevenuePaid>(event);
          }),
      "revenue stream");
}

engine::Task<bool> PlexaAdsService::Initialize(const PlexaAdsProfile& plexaAdsProfile) {
  uint64_t generation = 0;
  {
    std::shared_lock lock(_generationMutex);
    // Both listeners carry the generation read here. If it was 0 and a reset has since made it 1,
    // a late event compares 0 with 1 and is dropped.
    generation = _generation;
  }
  return PlexaAdsSdk::Initialize(
      plexaAdsProfile,
      [this, generation](const std::shared_ptr<const RelayEvent>& event) {
        // Held through the delivery and not just the comparison; otherwise a reset could slip in
        // between and the old event would land in the cleared state.
        std::shared_lock lock(_generationMutex);
        if (generation == _generation) OnRelayEvent(event);
      },
      [this, generation](const AnalyticsEvent& event) {
        std::shared_lock lock(_generationMutex);
        if (generation == _generation) OnAnalyticsEvent(event);
      });
}

engine::Task<std::shared_ptr<IPlexaAdsEngine>> PlexaAdsService::CreateAdEngine(plexaads::AdType adType,
                                                                               std::string configJson) {
  std::shared_ptr<IPlexaAdsEngine> adEngine;
  switch (adType) {
    case plexaads::AdType::Banner: adEngine = std::make_shared<PlexaAdsBannerEngine>(); break;
    case plexaads::AdType::Interstitial: adEngine = std::make_shared<PlexaAdsInterstitialEngine>(); break;
    case plexaads::AdType::NativeInterstitial: adEngine = std::make_shared<PlexaAdsNativeInterstitialEngine>(); break;
    case plexaads::AdType::Rewarded: adEngine = std::make_shared<PlexaAdsRewardedEngine>(); break;
    case plexaads::AdType::MRec: adEngine = std::make_shared<PlexaAdsMRecEngine>(); break;
    // Thrown before the try block below, so an unknown type is not wrapped in
    // AdOperationException.
    default: throw ArgumentOutOfRangeException("adType", std::to_string(static_cast<int32_t>(adType)));
  }
  std::exception_ptr failure;
  try {
    co_await adEngine->Create(std::move(configJson));
    // The id exists only once Create has completed, so this order matters. Registration comes
    // last, and a failure in either step leaves both maps untouched.
    co_await adEngine->Initialize();
    // Keyed by the requested type, not one read back from the engine.
    const Key key{adType, adEngine->EngineId()};
    // The callback shares ownership of the engine, so an event being delivered keeps its engine
    // alive even if the map entry is replaced meanwhile.
    auto callback = std::make_shared<const RelayCallback>(
        [adEngine](const std::shared_ptr<const RelayEvent>& event) { adEngine->Callback().ForwardEvent(event); });
    // Both entries go in under one exclusive lock, so a reader cannot find the engine without its
    // callback.
    std::unique_lock lock(_mapsMutex);
    _relayEventCallbacks.insert_or_assign(key, std::move(callback));
    _adsEnginesMap.insert_or_assign(key, adEngine);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    throw AdOperationException("Failed to create " + EnumName(adType) + " ad engine: " + MessageOf(failure),
                               std::nullopt, std::nullopt, std::nullopt, failure);
  co_return adEngine;
}

engine::Task<std::shared_ptr<PlexaAdsBannerEngine>> PlexaAdsService::CreateBannerAd(std::string configJson) {
  // The unchecked cast relies on the switch in CreateAdEngine, which makes exactly this class for
  // this type. Change the two together; the same holds for the three methods below.
  co_return std::static_pointer_cast<PlexaAdsBannerEngine>(
      co_await CreateAdEngine(plexaads::AdType::Banner, std::move(configJson)));
}
engine::Task<std::shared_ptr<PlexaAdsInterstitialEngine>> PlexaAdsService::CreateInterstitialAd(
    std::string configJson) {
  co_return std::static_pointer_cast<PlexaAdsInterstitialEngine>(
      co_await CreateAdEngine(plexaads::AdType::Interstitial, std::move(configJson)));
}
engine::Task<std::shared_ptr<PlexaAdsNativeInterstitialEngine>> PlexaAdsService::CreateNativeInterstitialAd(
    std::string configJson) {
  co_return std::static_pointer_cast<PlexaAdsNativeInterstitialEngine>(
      co_await CreateAdEngine(plexaads::AdType::NativeInterstitial, std::move(configJson)));
}
engine::Task<std::shared_ptr<PlexaAdsRewardedEngine>> PlexaAdsService::CreateRewardedAd(std::string configJson) {
  co_return std::static_pointer_cast<PlexaAdsRewardedEngine>(
      co_await CreateAdEngine(plexaads::AdType::Rewarded, std::move(configJson)));
}

// The id is widened to 64 bits to match the key. The checked cast turns an entry of another class
// into null.
template <class Engine>
std::shared_ptr<Engine> PlexaAdsService::Find(plexaads::AdType adType, int32_t engineId) const {
  std::shared_lock lock(_mapsMutex);
  auto it = _adsEnginesMap.find(Key{adType, engineId});
  return it == _adsEnginesMap.end() ? nullptr : std::dynamic_pointer_cast<Engine>(it->second);
}

std::shared_ptr<PlexaAdsBannerEngine> PlexaAdsService::GetBannerAdEngine(int32_t engineId) const {
  return Find<PlexaAdsBannerEngine>(plexaads::AdType::Banner, engineId);
}
std::shared_ptr<PlexaAdsInterstitialEngine> PlexaAdsService::GetInterstitialAdEngine(int32_t engineId) const {
  return Find<PlexaAdsInterstitialEngine>(plexaads::AdType::Interstitial, engineId);
}
std::shared_ptr<PlexaAdsNativeInterstitialEngine> PlexaAdsService::GetNativeInterstitialAdEngine(
    int32_t engineId) const {
  return Find<PlexaAdsNativeInterstitialEngine>(plexaads::AdType::NativeInterstitial, engineId);
}
std::shared_ptr<PlexaAdsRewardedEngine> PlexaAdsService::GetRewardedAdEngine(int32_t engineId) const {
  return Find<PlexaAdsRewardedEngine>(plexaads::AdType::Rewarded, engineId);
}

engine::Task<void> PlexaAdsService::OpenDebugger(AdPlatformType adPlatform) {
  return PlexaAdsSdk::OpenDebugger(EnumName(adPlatform));
}
engine::Task<void> PlexaAdsService::UpdateUid2Token(std::optional<std::string> uid2Token) {
  return PlexaAdsSdk::UpdateUid2Token(std::move(uid2Token));
}
engine::Task<void> PlexaAdsService::UpdateOrientation(PlexaAdsOrientation orientation) {
  return PlexaAdsSdk::UpdateOrientation(orientation);
}
engine::Task<void> PlexaAdsService::AfterAcceptPrivacy() { return PlexaAdsSdk::AfterAcceptPrivacy(); }
engine::Task<bool> PlexaAdsService::IsTablet() { return PlexaAdsSdk::IsTablet(); }
engine::Task<void> PlexaAdsService::ClearEngineCaches() { return PlexaAdsSdk::ClearEngineCaches(); }
engine::Task<void> PlexaAdsService::AxonEventTrace(std::optional<std::string> eventName,
                                                   std::optional<platform::native::NativeMap> eventParam) {
  return PlexaAdsSdk::AxonEventTrace(std::move(eventName), std::move(eventParam));
}

// Hands out a shared pointer, so the maps lock is free before the callback runs and the callback
// can itself look up or register engines.
std::shared_ptr<const PlexaAdsService::RelayCallback> PlexaAdsService::FindCallback(plexaads::AdType adType,
                                                                                  int64_t engineId) const {
  std::shared_lock lock(_mapsMutex);
  auto it = _relayEventCallbacks.find(Key{adType, engineId});
  return it == _relayEventCallbacks.end() ? nullptr : it->second;
}

void PlexaAdsService::OnRelayEvent(const std::shared_ptr<const RelayEvent>& relayEvent) {
  if (!relayEvent) return;
  // Stream subscribers get the event before the engine's callback does, and they get it even when
  // no engine matches.
  _relayEventSubject.OnNext(relayEvent);
  try {
    const plexaads::AdType adType = relayEvent->AdType();
    const int64_t engineId = relayEvent->EngineId();
    auto callback = FindCallback(adType, engineId);
    // The exact key wins. With only (NativeInterstitial, 7) registered, an Interstitial event for
    // id 7 goes there; a Banner event for id 7 has no such second lookup.
    if (!callback && adType == plexaads::AdType::Interstitial)
      callback = FindCallback(plexaads::AdType::NativeInterstitial, engineId);
    else if (!callback && adType == plexaads::AdType::NativeInterstitial)
      callback = FindCallback(plexaads::AdType::Interstitial, engineId);
    if (callback && *callback) (*callback)(relayEvent);
  } catch (...) {
    Log::Error("Error in relay event callback: " + MessageOf(std::current_exception()), TAG);
  }
}

void PlexaAdsService::OnAnalyticsEvent(const AnalyticsEvent& analyticsEvent) {
  // The listener receives only a reference, while the subject keeps the latest event for later
  // subscribers, so the event is copied into shared storage.
  _analyticsSubject.OnNext(std::make_shared<const AnalyticsEvent>(analyticsEvent));
}

}  // namespace mavo::varozu::ads::plexaads
