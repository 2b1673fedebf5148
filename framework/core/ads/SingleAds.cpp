/*
 * Runs the flows of an ad unit and keeps its audit record. Each flow awaits the engine's matching
 * `Request…` operation or `GetState`, wraps the outcome in a bundle and passes it to the unit's
 * own callback; SDK events reach such callbacks through `DispatchAdEvent`. For formats other than
 * banners, the callbacks overridden here update timers, scenes and properties first and call
 * `AdsLifecycleOwner` last, so durations are in the bundle's extras by then. The timers form a
 * chain over one ad's life: loading, loaded idle, showing. `_timerLock` guards that shared state
 * and is not recursive, so no code here calls a timer method while holding it.
 */
#include "framework/core/ads/SingleAds.h"

#include <array>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Component.h"
#include "framework/core/ads/AdsKeeperHandler.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/log/Log.h"
#include "framework/core/runtime/MainThreadExecutor.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";
constexpr const char* kAuditTag = "ads";

int64_t NowMs() { return DateTimeUtils::CurrentTimeInMillis(); }

// UTC now as the invariant culture writes a date-time.
std::string TimeText() { return DateTimeUtils::Format(DateTimeUtils::UtcNow(), "MM/dd/yyyy HH:mm:ss"); }

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

// Joins the entries in the map's own order as "key: value", separated by ", "; an empty map gives
// "{}".
std::string ArgumentsText(const ObjectMap& arguments) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : arguments) {
    text += (first ? "" : ", ") + key + ": " + DictionaryExtensions::TextOf(value);
    first = false;
  }
  return text + "}";
}

// First loads are recorded once per format and launch.
std::array<std::atomic<bool>, 3>& FirstLoadRecorded() {
  // A function-local static is built on first use, so it is ready even when another static
  // initializer asks for it. Every flag starts as false.
  static std::array<std::atomic<bool>, 3> recorded{};
  return recorded;
}

// The constant exists for the side effect of its initializer, which registers the callback during
// static initialization. Clearing the flags lets the next load of each format be recorded again.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  for (auto& flag : FirstLoadRecorded()) flag.store(false);
});

// `slot` indexes the `FirstLoadRecorded` array. The keys are held by reference; `StoreLong` takes
// its key by value, so the job it queues owns a copy.
struct FirstLoadKeys {
  int slot;
  const storage::PropertyKey& sdkInit;
  const storage::PropertyKey& prepare;
  const storage::PropertyKey& init;
};

// Formats without an entry, such as Banner and Mrec, give nullopt and record no first load. A new
// case needs a slot of its own, and the flag array must grow with it.
std::optional<FirstLoadKeys> FirstLoadKeysOf(AdType type) {
  using K = storage::PropertyKeys;
  switch (type) {
    case AdType::Interstitial:
      return FirstLoadKeys{0, K::SdkInitToFiadLoadedDuration(), K::AdsPrepareToFiadLoadedDuration(),
                           K::AdsInitToFiadLoadedDuration()};
    case AdType::Rewarded:
      return FirstLoadKeys{1, K::SdkInitToFradLoadedDuration(), K::AdsPrepareToFradLoadedDuration(),
                           K::AdsInitToFradLoadedDuration()};
    case AdType::Native:
      return FirstLoadKeys{2, K::SdkInitToFnadLoadedDuration(), K::AdsPrepareToFnadLoadedDuration(),
                           K::AdsInitToFnadLoadedDuration()};
    default: return std::nullopt;
  }
}

// App property writes go through the main thread, where the store is used.
void StoreLong(storage::PropertyKey key, int64_t value) {
  MainThreadExecutor::RunOnMainThread(
      [](storage::PropertyKey k, int64_t v) {
        // Declared outside the try so that the catch covers only the lookup of the store; a
        // logic_error thrown by `SetLong` is not taken for a store that is not open.
        storage::AppProperty* store = nullptr;
        try {
          store = &storage::AppProperty::Instance();
        } catch (const std::logic_error&) {
          return;  // not open yet: this launch's timing is not kept
        }
        engine::Forget(store->SetLong(std::move(k), v));
      },
      std::move(key), value);
}

// The class itself: no namespaces, no template arguments.
std::string ClassName(const std::type_info& type) {
  const std::string name = engine::Demangle(type.name());
  // "RewardedAd<int>" becomes "RewardedAd". Without a '<', `find` gives npos and `substr` keeps
  // the whole name.
  return name.substr(0, name.find('<'));
}

}  // namespace

// --- set-up ---

void SingleAdsBase::Init() {
  // `IAdsKeeper` is not a base of this class, so only a dynamic_cast can tell whether the concrete
  // unit also derives from it. The `Keeper()` test keeps a repeated call from adding a second
  // keeper.
  if (dynamic_cast<IAdsKeeper*>(this) && !Keeper()) {
    AddObserver(std::make_shared<AdsKeeperHandler>(TypeName()));
    AdsLogLine(1, kTag, [&] { return "[" + TypeName() + "]AdsKeeper === add AdsKeeperObserver"; });
  }
  // A new unit is idle until its first load.
  if (IsFullscreenAds()) RecordAt(IdleToLoadedDuration);
}

// `typeid` on the object gives its most derived class, but during construction only the class
// being constructed. Names are therefore right only after the constructors have finished, as
// `Init` needs for the keeper.
std::string SingleAdsBase::TypeName() const { return ClassName(typeid(*this)); }

// Null until `Init` has attached a keeper, and for units that are not kept.
std::shared_ptr<AdsKeeperHandler> SingleAdsBase::Keeper() const { return GetLifecycleObserver<AdsKeeperHandler>(); }

bool SingleAdsBase::DebugLogging() { return Log::IsLoggable(1); }

AdsBundle SingleAdsBase::MakeBundle(ObjectMap arguments) {
  const std::string id = AdUnitId().Id();
  // The extras start empty and are filled by the callbacks. The last member is a shared reference
  // to the unit, which is null when no shared_ptr owns it.
  return AdsBundle{id.empty() ? "unknown" : id, std::move(arguments), {}, weak_from_this().lock()};
}

// --- event dispatch ---

void SingleAdsBase::DispatchAdEvent(AdEvent event, ObjectMap arguments, std::string_view engineEvent) {
  // The text is built before the arguments are moved into the bundle on the next line.
  if (DebugLogging()) Log::D("dispatchEvent:" + std::string(engineEvent) + " " + ArgumentsText(arguments), kTag);
  AdsBundle bundle = MakeBundle(std::move(arguments));
  switch (event) {
    case AdEvent::AdLoaded: OnAdLoaded(bundle); return;
    case AdEvent::AdLoadFailed: OnAdLoadFailed(bundle); return;
    case AdEvent::AdDisplayed: OnAdDisplayed(bundle); return;
    case AdEvent::AdDisplayFailed: OnAdDisplayFailed(bundle); return;
    case AdEvent::AdClick: OnAdClicked(bundle); return;
    case AdEvent::AdHidden: OnAdHidden(bundle); return;
    case AdEvent::AdRewarded: OnAdRewarded(bundle); return;
    case AdEvent::AdAmazonRequestCompleted: OnAmazonRequestCompleted(bundle); return;
  }
  // Reached only by a number cast to the enumeration, such as 8, since each named event returns
  // from the switch.
  throw std::out_of_range("ad event " + std::to_string(static_cast<int>(event)) + " is not one of 0 to 7");
}

// --- flows ---

engine::Task<AdCause> SingleAdsBase::Show(std::string scene, bool ignoreCheck, ObjectMap parameters) {
  // The coroutine holds a shared reference so that the unit outlives every suspension, even if its
  // last other owner lets go meanwhile. The other flows do the same.
  auto self = weak_from_this().lock();
  AdCause cause = AdCause::InternalError;
  try {
    // A refusal skips the engine but not the callback: `TooFrequent` leaves `RequestShow` uncalled
    // and reaches `OnRequestShow` as cause 9. An exception here, such as a missing manager, is
    // reported as `InternalError`.
    cause = ValidateShow(scene, ignoreCheck, parameters);
    AdsLogLine(2, kTag, [&] { return "[" + TypeName() + "]Show Ads " + AdCauseName(cause); });
    if (cause == AdCause::Success) {
      co_await engine::SwitchToMainThread();
      // The scene is copied because the bundle below still needs it; the parameters are moved
      // because this is their last use.
      cause = co_await RequestShow(scene, ignoreCheck, std::move(parameters));
    }
  } catch (...) {
    Log::E("Show Error! " + Message(std::current_exception()), kTag);
    cause = AdCause::InternalError;
  }
  AdsBundle bundle = MakeBundle({{"scene", scene}, {"cause", AdsBundle::EnumValue(cause)}});
  OnRequestShow(bundle);
  co_return cause;
}

engine::Task<AdCause> SingleAdsBase::Load() {
  auto self = weak_from_this().lock();
  AdCause cause = AdCause::InternalError;
  try {
    cause = co_await RequestLoad();
  } catch (...) {
    // Unlike in `Show`, an exception ends the flow before the callback, so observers hear nothing
    // and the load count stays as it was. A failure cause that is returned normally does reach
    // `OnRequestLoad`.
    Log::E("load error! " + Message(std::current_exception()), kTag);
    co_return AdCause::InternalError;
  }
  AdsLogLine(1, kTag, [&] { return "[" + TypeName() + "]load complete!! " + AdCauseName(cause); });
  AdsBundle bundle = MakeBundle({{"cause", AdsBundle::EnumValue(cause)}});
  OnRequestLoad(bundle);
  co_return cause;
}

engine::Task<bool> SingleAdsBase::Hide() {
  auto self = weak_from_this().lock();
  bool hidden = false;
  try {
    hidden = co_await RequestHide();
  } catch (...) {
    Log::E("hide error! " + Message(std::current_exception()), kTag);
    co_return false;
  }
  AdsBundle bundle = MakeBundle();
  OnRequestHide(bundle);
  co_return hidden;
}

engine::Task<AdState> SingleAdsBase::RefreshState() {
  auto self = weak_from_this().lock();
  AdState state = AdState::Unknown;
  try {
    state = co_await GetState();
  } catch (...) {
    Log::E("refreshState error: " + Message(std::current_exception()), kTag);
    co_return AdState::Unknown;
  }
  AdsBundle bundle = MakeBundle({{"state", AdsBundle::EnumValue(state)}});
  OnRefreshState(bundle);
  co_return state;
}

engine::Task<bool> SingleAdsBase::Reset() {
  auto self = weak_from_this().lock();
  try {
    const AdCause cause = co_await RequestReset();
    AdsBundle bundle = MakeBundle({{"cause", AdsBundle::EnumValue(cause)}});
    OnRequestReset(bundle);
    // Both `Success` and `DelayedSuccess` count as true. A unit that keeps the default
    // `RequestReset` gets `InternalError`, so it answers false, though its callback still runs.
    co_return IsSuccess(cause);
  } catch (...) {
    Log::D("requestReset error: " + Message(std::current_exception()), kTag);
  }
  co_return false;
}

engine::Task<bool> SingleAdsBase::Dispose() {
  auto self = weak_from_this().lock();
  try {
    // A false answer does not stop the flow; it is only handed back at the end. The callback runs
    // before the base class disposes.
    const bool disposed = co_await RequestDispose();
    AdsBundle bundle = MakeBundle();
    OnRequestDispose(bundle);
    co_await AdsLifecycleOwner::Dispose();
    co_return disposed;
  } catch (...) {
    Log::D("requestDispose error: " + Message(std::current_exception()), kTag);
  }
  co_return false;
}

void SingleAdsBase::Retry() {
  AdsLogLine(1, kTag, [&] { return "[" + TypeName() + "]Preload"; });
  auto self = std::static_pointer_cast<Ads>(weak_from_this().lock());
  // Does nothing without a keeper or a shared owner. `Retry` and `Preload` differ only in the flag
  // they pass to the keeper.
  if (auto keeper = Keeper(); keeper && self) keeper->Preload(self, false);
}

void SingleAdsBase::Preload() {
  AdsLogLine(1, kTag, [&] { return "[" + TypeName() + "]Preload"; });
  auto self = std::static_pointer_cast<Ads>(weak_from_this().lock());
  if (auto keeper = Keeper(); keeper && self) keeper->Preload(self, true);
}

// --- loaded state ---

void SingleAdsBase::SetLoaded(bool loaded) {
  // `changed` separates a real transition from a repeat. Say the unit becomes loaded at 0 ms: the
  // timer starts. A repeated true at 60000 stores 60000 and restarts the timer; a false at 90000
  // adds 30000 and stores 90000. A repeated false does nothing.
  const bool changed = _loadedSubject.Set(loaded);
  SetProperty("isLoaded", loaded ? "true" : "false");
  AdsLogLine(2, kTag, [&] { return "[" + TypeName() + "]SetLoaded: " + (loaded ? "True" : "False"); });
  if (!IsFullscreenAds()) return;
  if (changed) {
    if (loaded) {
      StartAccumulating(ReadyDuration);
    } else {
      StoreReadyDuration(PauseAccumulating(ReadyDuration));
    }
    return;
  }
  int64_t running = 0;
  // A repeat before the interval has passed, say at 59999 ms, leaves the timer running and writes
  // nothing.
  if (loaded && TryElapsed(ReadyDuration, running) && running >= ReadyStoreIntervalMs) {
    StoreReadyDuration(PauseAccumulating(ReadyDuration));
    StartAccumulating(ReadyDuration);
  }
}

void SingleAdsBase::StoreReadyDuration(int64_t sum) const {
  // The value is the whole accumulated sum, not the part added since the last write, so each write
  // replaces the previous one.
  StoreLong(storage::PropertyKeys::AdAccumulating(ToAdTypeName(AdType())), sum);
}

void SingleAdsBase::RefreshFullscreenLoadedDuration() {
  const std::optional<FirstLoadKeys> keys = FirstLoadKeysOf(AdType());
  // `exchange` tests and claims the flag in one step, so of two units loading at once on different
  // threads only one goes on. The other keeps its own durations at 0.
  if (!keys || FirstLoadRecorded()[keys->slot].exchange(true)) return;
  AdsManagerDelegate* manager = AdsManagerDelegate::DelegateInstance();
  FirstLoadDurations durations;
  // Without a registered manager the three durations stay 0 and are stored as 0.
  if (manager) {
    durations.SdkInitToFirstLoaded = manager->ElapsedSinceSdkInitInMillis();
    durations.AdsSdkPrepareToFirstLoaded = manager->ElapsedSincePrepareInMillis();
    durations.AdsSdkInitToFirstLoaded = manager->ElapsedSinceInitInMillis();
  }
  {
    std::lock_guard lock(_timerLock);
    _firstLoaded = durations;
  }
  StoreLong(keys->sdkInit, durations.SdkInitToFirstLoaded);
  StoreLong(keys->prepare, durations.AdsSdkPrepareToFirstLoaded);
  StoreLong(keys->init, durations.AdsSdkInitToFirstLoaded);
}

// --- scenes and counts ---

std::string SingleAdsBase::Scene() const {
  // Returns a copy made under the lock, so the caller never reads a string that another thread is
  // replacing.
  std::lock_guard lock(_timerLock);
  return _scene;
}

std::string SingleAdsBase::LoadScene() const {
  std::lock_guard lock(_timerLock);
  return _loadScene;
}

int32_t SingleAdsBase::LoadCount() const {
  std::lock_guard lock(_timerLock);
  return _loadCount;
}

SingleAdsBase::FirstLoadDurations SingleAdsBase::FirstLoaded() const {
  std::lock_guard lock(_timerLock);
  return _firstLoaded;
}

// --- timers ---

void SingleAdsBase::RecordAt(const std::string& name) {
  // The time is read before the lock is taken, so waiting for the lock does not distort it.
  // Recording a name again restarts its timer.
  const int64_t now = NowMs();
  std::lock_guard lock(_timerLock);
  _timers[name] = now;
}

int64_t SingleAdsBase::CompleteAt(const std::string& name) {
  const int64_t now = NowMs();
  {
    std::lock_guard lock(_timerLock);
    auto found = _timers.find(name);
    if (found != _timers.end()) {
      const int64_t elapsed = now - found->second;
      // Completing removes the timer, so a second call without a new `RecordAt` logs an error and
      // gives 0.
      _timers.erase(found);
      return elapsed;
    }
  }
  Log::E("CompleteAt error: Timer[" + name + "] not found!", kTag);
  return 0;
}

int64_t SingleAdsBase::Elapsed(const std::string& name) {
  int64_t elapsed = 0;
  if (TryElapsed(name, elapsed)) return elapsed;
  Log::E("ElapsedAt error: timer not found!", kTag);
  return 0;
}

// Leaves the timer running and logs nothing when it is missing, in which case `elapsed` keeps the
// caller's value. That makes it the way to ask about a timer that may not exist.
bool SingleAdsBase::TryElapsed(const std::string& name, int64_t& elapsed) const {
  const int64_t now = NowMs();
  std::lock_guard lock(_timerLock);
  auto found = _timers.find(name);
  if (found == _timers.end()) return false;
  elapsed = now - found->second;
  return true;
}

int64_t SingleAdsBase::PauseAccumulating(const std::string& name) {
  const int64_t now = NowMs();
  std::lock_guard lock(_timerLock);
  // Creates the sum at 0 on first use. With 60000 already summed and a timer started 30000 ms ago
  // the answer is 90000; with no timer running the sum comes back unchanged.
  int64_t& sum = _readyDuration[name];
  if (auto found = _timers.find(name); found != _timers.end()) {
    sum += now - found->second;
    _timers.erase(found);
  }
  return sum;
}

int64_t SingleAdsBase::Accumulated(const std::string& name) const {
  std::lock_guard lock(_timerLock);
  auto found = _readyDuration.find(name);
  return found == _readyDuration.end() ? 0 : found->second;
}

// The first-load durations and the loaded flag keep their values.
void SingleAdsBase::ResetAudit() {
  std::lock_guard lock(_timerLock);
  _timers.clear();
  _readyDuration.clear();
  _scene.clear();
  _loadScene.clear();
  _loadCount = 0;
}

// --- bookkeeping ---

void SingleAdsBase::WriteCreativeProperties(const AdsBundle& bundle) {
  SetProperty("latestCreativeId", bundle.GetString("ad_creative_id", "unknown"));
  SetProperty("latestNetworkName", bundle.GetString("ad_network_name", "unknown"));
}

void SingleAdsBase::OnRequestShow(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    if (bundle.Arguments.count("cause"))
      AdsLogLine(2, kAuditTag, [&] { return "[" + AuditName() + "] onRequestShow! " + std::to_string(bundle.Arguments.size()); });
    // `Show` reports refused and failed attempts too, so this is the scene last asked for, not
    // necessarily one that was shown.
    const std::string scene = bundle.GetString("scene", "unknown");
    {
      std::lock_guard lock(_timerLock);
      _scene = scene;
    }
    SetProperty("latestScene", scene);
    AdsLogLine(1, kTag, [&] { return "onRequestShow! Scene:" + scene; });
  }
  AdsLifecycleOwner::OnRequestShow(bundle);
}

void SingleAdsBase::OnRequestLoad(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    AdsLogLine(2, kAuditTag, [&] { return "[" + AuditName() + "] onRequestLoad! "; });
    // A bundle without a cause reads as `InternalError` and is therefore handled as a load that
    // did not start.
    const AdCause cause = bundle.GetValue("cause", AdCause::InternalError);
    int32_t count = 0;
    {
      std::lock_guard lock(_timerLock);
      _loadScene = bundle.GetString("scene", "unknown");
      if (cause == AdCause::Success) count = ++_loadCount;
    }
    // Only `Success` itself starts the loading timer; `DelayedSuccess` and `AlreadyLoaded` are
    // written as the latest load cause instead. `RecordAt` takes `_timerLock` itself, so it must
    // stay outside the locked block above, which is why the new count is carried out in a local.
    if (cause == AdCause::Success) {
      RecordAt(LoadingDuration);
      SetProperty("latestStartLoadTime", TimeText());
      SetProperty("loadCount", std::to_string(count));
    } else {
      SetProperty("latestLoadCause", "[" + TimeText() + "]:" + AdCauseName(cause));
    }
  }
  AdsLifecycleOwner::OnRequestLoad(bundle);
}

void SingleAdsBase::OnRequestReset(AdsBundle& bundle) {
  if (IsFullscreenAds()) AdsLogLine(2, kAuditTag, [&] { return "[" + AuditName() + "] onRequestReset! "; });
  AdsLifecycleOwner::OnRequestReset(bundle);
}

void SingleAdsBase::OnAdLoaded(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    AdsLogLine(2, kAuditTag, [&] { return "[" + AuditName() + "] onAdLoaded! "; });
    RecordAt(LoadedIdleDuration);
    SetProperty("latestLoadedTime", TimeText());
    bundle.SetExtras(LoadingDuration, CompleteAt(LoadingDuration));
    // Idle counts from creation to the first load only; later loads read it as 0.
    int64_t idle = 0;
    // Probing first avoids the error that `CompleteAt` would log on every load after the first,
    // when this timer is gone.
    if (TryElapsed(IdleToLoadedDuration, idle)) idle = CompleteAt(IdleToLoadedDuration);
    bundle.SetExtras(IdleToLoadedDuration, idle);
    RefreshFullscreenLoadedDuration();
  }
  AdsLifecycleOwner::OnAdLoaded(bundle);
}

void SingleAdsBase::OnAdLoadFailed(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    AdsLogLine(2, kAuditTag, [&] { return "[" + AuditName() + "] onAdLoadFailed! "; });
    SetProperty("latestLoadFailedTime", TimeText());
    // A failed attempt ends the loading timer just as a loaded one does, so the next accepted load
    // starts afresh.
    bundle.SetExtras(LoadingDuration, CompleteAt(LoadingDuration));
  }
  AdsLifecycleOwner::OnAdLoadFailed(bundle);
}

void SingleAdsBase::OnAdDisplayed(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    AdsLogLine(2, kAuditTag, [&] { return "[" + AuditName() + "] onAdDisplayed! "; });
    RecordAt(ShowingDuration);
    SetProperty("latestDisplayTime", TimeText());
    WriteCreativeProperties(bundle);
    // An ad loaded at 1000 ms and displayed at 6000 ms reports 5000 here.
    bundle.SetExtras(LoadedIdleDuration, CompleteAt(LoadedIdleDuration));
  }
  AdsLifecycleOwner::OnAdDisplayed(bundle);
}

void SingleAdsBase::OnAdDisplayFailed(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    SetProperty("latestDisplayFailedTime", TimeText());
    WriteCreativeProperties(bundle);
    // The failed display uses up the loaded ad's idle timer; the showing timer is not started.
    bundle.SetExtras(LoadedIdleDuration, CompleteAt(LoadedIdleDuration));
  }
  AdsLifecycleOwner::OnAdDisplayFailed(bundle);
}

void SingleAdsBase::OnAdClicked(AdsBundle& bundle) {
  // Reads the timer without removing it, so every click and the later close can each measure from
  // the display: a click after 2000 ms gives 2000, and a close after 30000 ms still gives 30000.
  if (IsFullscreenAds()) bundle.SetExtras(ShowingDuration, Elapsed(ShowingDuration));
  AdsLifecycleOwner::OnAdClicked(bundle);
}

void SingleAdsBase::OnAdHidden(AdsBundle& bundle) {
  if (IsFullscreenAds()) {
    RecordAt(HiddenToLoadDuration);
    SetProperty("latestHiddenTime", TimeText());
    // The time of closing is kept by the manager rather than the unit, so units of different
    // formats update the same property. Without a manager it is skipped.
    if (AdsManagerDelegate* manager = AdsManagerDelegate::DelegateInstance())
      manager->SetAdsProperty(AdsManagerDelegate::LatestFullscreenAdsHiddenTimestamps, NowMs());
    bundle.SetExtras(ShowingDuration, CompleteAt(ShowingDuration));
  }
  AdsLifecycleOwner::OnAdHidden(bundle);
}

}  // namespace mavo::sdk::framework
