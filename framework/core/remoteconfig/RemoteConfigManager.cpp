/*
 * Owns the process's remote-configuration service: it loads defaults, fetches, and publishes a new
 * snapshot after each fetch for readers and observers. Prepare installs the defaults, activates
 * what was fetched earlier and publishes, so reads work before the network answers. Initialize
 * then sets the fetch interval, makes the start-up fetch and starts listening for a return of the
 * network. Start-up, reconnect and forced fetches all go through FetchAndActivate, whose flag lets
 * one run at a time. Reset swaps in a fresh manager, while coroutines still running keep the old
 * one alive through their own shared pointer.
 */
#include "framework/core/remoteconfig/RemoteConfigManager.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/CurrentThread.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/records/AdsConfig.h"
#include "framework/core/analytics/contract/AnalyticsConfig.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"
#include "framework/core/remoteconfig/MavoPlatform.h"
#include "framework/core/remoteconfig/RemoteConfigUtils.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework::core::firebase::remoteconfig {

// The mutex guards `instance`, the owner; `current` mirrors it as a plain pointer. Reset changes
// both under the lock, so they name the same manager whenever the lock is free.
struct ManagerHolder {
  std::mutex mutex;
  // Must stay declared before `current`, whose initialiser reads it: members are initialised in
  // declaration order.
  std::shared_ptr<RemoteConfigManager> instance{new RemoteConfigManager()};
  // The held instance for readers, without the lock: every remote value read goes through it.
  std::atomic<RemoteConfigManager*> current{instance.get()};
};

namespace {

constexpr const char* kTag = "Firebase";
constexpr int64_t kNetworkRefetchGapMs = 3600000;  // one hour

ManagerHolder& Holder() {
  // Built on first use, so it is ready even for a call made while other statics are still being
  // initialised.
  static ManagerHolder holder;
  return holder;
}

platform::firebase::RemoteConfig& Remote() { return platform::firebase::RemoteConfig::Instance(); }

std::string ThreadId() { return std::to_string(engine::CurrentThread::Id()); }

// The app description's defaults as the platform's typed in-app defaults (a null has none).
platform::firebase::RemoteConfig::TypedDefaults TypedDefaults(const ObjectMap& values) {
  platform::firebase::RemoteConfig::TypedDefaults defaults;
  for (const auto& [key, value] : values) {
    // get_if matches the exact alternative, so a bool is not taken for a number. 32-bit integers
    // widen to 64 bits and floats to double, which keeps the float's own rounding: 0.1f arrives as
    // about 0.10000000149. Any other alternative is left out.
    if (const auto* s = std::get_if<std::string>(&value)) defaults[key] = *s;
    else if (const auto* b = std::get_if<bool>(&value)) defaults[key] = *b;
    else if (const auto* i = std::get_if<int32_t>(&value)) defaults[key] = int64_t{*i};
    else if (const auto* l = std::get_if<int64_t>(&value)) defaults[key] = *l;
    else if (const auto* f = std::get_if<float>(&value)) defaults[key] = double{*f};
    else if (const auto* d = std::get_if<double>(&value)) defaults[key] = *d;
  }
  return defaults;
}

// The platform's fetch-and-activate as a task: true when new values were activated.
engine::Task<bool> PlatformFetchAndActivate() {
  engine::TaskCompletionSource<bool> done;
  // The callback holds its own copy of the completion source, because the answer may come after
  // this function has returned. The error text is dropped: a failure reaches the awaiting caller
  // as false, not as an exception.
  Remote().FetchAndActivate([done](bool success, const std::string&) mutable { done.TrySetResult(success); });
  return done.GetTask();
}

void Capture(const char* message, std::exception_ptr error) {
  RevaRuvCore::CrashCaptured(CrashRecord::Firebase(error, std::string(message) + MavoFoundation::MessageOf(error)));
}

// The variable exists for its initialiser, which does the registering.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RemoteConfigManager::Reset(); });

// Installed once, when the program starts; kept across process resets.
struct InstalledHooks {
  std::mutex mutex;
  RemoteConfigManager::AnalyticsHooks hooks;
};
InstalledHooks& Installed() {
  static InstalledHooks* installed = new InstalledHooks();  // never destroyed: a fetch may run at exit
  return *installed;
}

// Instance() is called inside the steps, so registering them does not create the manager.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"RemoteConfigManager.Prepare", [] { return RemoteConfigManager::Instance().Prepare(); }},
    {"InitializeRemoteConfig", [] { return RemoteConfigManager::Instance().Initialize(); }},
});

}  // namespace

bool RemoteConfigManager::SetAnalyticsHooks(AnalyticsHooks hooks) {
  std::lock_guard lock(Installed().mutex);
  // Replaces the whole set; hooks left empty in the new one are gone.
  Installed().hooks = std::move(hooks);
  return true;
}

RemoteConfigManager::AnalyticsHooks RemoteConfigManager::AnalyticsHooksNow() {
  std::lock_guard lock(Installed().mutex);
  // Returns a copy made under the lock, so a hook is called with the lock free and may itself
  // install other hooks.
  return Installed().hooks;
}

// The stream starts with the inactive snapshot and the readers' pointer takes the same one, so a
// read before Prepare already finds a snapshot and is answered from the defaults.
RemoteConfigManager::RemoteConfigManager()
    : _subject(FirebaseRemoteConfigGetter::Inactive()), _current(_subject.Value()) {}

RemoteConfigManager& RemoteConfigManager::Instance() {
  // The made service is the readers' current one (outside the lock: the stream calls out).
  // A guarded static, not call_once: every read passes here, and its check stays inline.
  [[maybe_unused]] static const bool published = [] {
    std::shared_ptr<RemoteConfigManager> instance;
    {
      std::lock_guard lock(Holder().mutex);
      instance = Holder().instance;
    }
    // Runs once per process; Reset publishes its own replacement. Nothing called from here may
    // re-enter Instance() on the same thread, as entering a static's initialiser recursively is
    // undefined.
    RemoteConfigUtils::Publish(instance);
    return true;
  }();
  // The acquire pairs with the release store in Reset, so a reader that sees the new pointer sees
  // a fully built manager. The reference must not be kept across a Reset, which gives up the
  // holder's ownership of the old one.
  return *Holder().current.load(std::memory_order_acquire);
}

void RemoteConfigManager::Reset() {
  // Built before the lock is taken, which keeps the locked part down to the swap.
  std::shared_ptr<RemoteConfigManager> old, fresh(new RemoteConfigManager());
  {
    std::lock_guard lock(Holder().mutex);
    old = std::exchange(Holder().instance, fresh);
    Holder().current.store(fresh.get(), std::memory_order_release);
  }
  // The old manager is silenced after the swap: without its subscription it starts no more
  // reconnect fetches, and completing its stream ends its observers. Both may call out, so they
  // run outside the lock.
  old->_connectivity = engine::Subscription();
  old->_subject.OnCompleted();
  RemoteConfigUtils::Publish(fresh);
}

engine::Task<void> RemoteConfigManager::Prepare() {
  // Keeps the manager alive across the awaits below, even if Reset drops it meanwhile.
  auto self = shared_from_this();
  // Stands outside the try, so an exception from it fails the task instead of being captured.
  PrepareAbExperiments();
  try {
    Log::D("PrepareTask..." + ThreadId(), kTag);
    Log::D("RemoteConfig PrepareTask Start", kTag);
    if (RevaRuvCore* reva = RevaRuvCore::Instance()) {
      // Defaults go in before Activate and the snapshot, so the first active snapshot can already
      // answer from them.
      Remote().SetTypedDefaults(TypedDefaults(reva->RemoteConfigSpec().DefaultValues()));
    } else {
      Remote().SetDefaults(platform::firebase::RemoteConfig::Entries{});
    }
    // Brings values from an earlier fetch into use without waiting for the network; publishing
    // comes after it so that the snapshot describes the activated state.
    Remote().Activate();
    PublishSnapshot();
    co_await engine::SwitchToMainThread();
    Log::D("SetDefaultsAsync2", kTag);
  } catch (...) {
    RevaRuvCore::CrashCaptured(CrashRecord::Firebase(std::current_exception(),
                                                 "Unable to fetch remote config. Cached or default values will be used!"));
  }
}

int64_t RemoteConfigManager::FetchIntervalMs() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  if (!reva) {
    RevaRuvCore::CrashCaptured(CrashRecord::Firebase(
        nullptr, "RevaRuv.Instance.Deployment is null, using default interval: no RevaRuv instance"));
    // Without a core there is no deployment to ask; the case is captured and the fetch goes ahead
    // with the default interval.
    return DefaultFetchIntervalMs;
  }
  return ClampFetchInterval(reva->Deployment().MinimumFetchRemoteConfigInterval());
}

void RemoteConfigManager::ApplyInitializeSettings(int64_t intervalMs) {
  // The settings belong to the shared platform instance, so they hold for later fetches too, until
  // the next call changes them.
  Remote().SetConfigSettings({FetchTimeoutMs, intervalMs});
}

AdInterstitialConfig RemoteConfigManager::GetIadsConfig() const { return GetJsonConfig<AdInterstitialConfig>("iads_config"); }
AdRewardedConfig RemoteConfigManager::GetRadsConfig() const { return GetJsonConfig<AdRewardedConfig>("rads_config"); }
AdNativeInterstitialConfig RemoteConfigManager::GetNadsConfig() const {
  return GetJsonConfig<AdNativeInterstitialConfig>("nads_config");
}
AdBannerConfig RemoteConfigManager::GetBadsConfig() const { return GetJsonConfig<AdBannerConfig>("bads_config"); }
AnalyticsConfig RemoteConfigManager::GetAnalyticsConfig() const {
  return GetJsonConfig<AnalyticsConfig>("analytics_config");
}

void RemoteConfigManager::LogJsonConfigError(std::string_view key, const std::string& error) {
  Log::W("Failed to parse JSON config: " + std::string(key) + " " + error, "RemoteConfig");
}

engine::Task<void> RemoteConfigManager::Initialize() {
  auto self = shared_from_this();
  co_await engine::SwitchToMainThread();
  const int64_t interval = FetchIntervalMs();
  Log::I("Prepare SetConfigSettingsAsync! " + std::to_string(interval), kTag);
  // The settings have a try of their own: if they are refused, the fetch below still takes place.
  try {
    ApplyInitializeSettings(interval);
  } catch (...) {
    Capture("SetConfigSettingsAsync error! ", std::current_exception());
  }
  try {
    co_await engine::SwitchToMainThread();
    Log::W("Prepare FetchAndActivate!", kTag);
    // Awaited before the fetch, because the server can choose values by these signals. If the
    // refresh throws, control goes to the catch and the start-up fetch is left out.
    if (const auto refresh = AnalyticsHooksNow().refreshCustomSignals) co_await refresh();
    co_await FetchAndActivate();
  } catch (...) {
    Capture("FetchAndActiveTask error! ", std::current_exception());
  }
  // The manager owns this subscription, so a strong capture would form a cycle and keep it alive
  // for good. Subscribing after the fetch also means that network changes during start-up do not
  // ask for a second one.
  std::weak_ptr<RemoteConfigManager> weak = self;
  _connectivity = NetworkUtils::ObservableConnectivityTrack().Subscribe([weak](const ConnectivityTrack& track) {
    if (auto manager = weak.lock()) manager->OnConnectivity(track);
  });
}

void RemoteConfigManager::OnConnectivity(const ConnectivityTrack& track) {
  // Only a return to the network: something now, nothing before.
  if (track.PrimaryNetwork() == NetworkConnection::None || track.LastPrimaryNetwork() != NetworkConnection::None) {
    return;
  }
  const int64_t now = engine::Engine::Current().GetClock().UtcNowMs();
  // The first return fetches whatever the time; later ones need a full hour since the last
  // reconnect fetch. After one at minute 0, a return at minute 59 is skipped and one at minute 60
  // fetches. FetchAndActivate and ForceFetch do not move this time.
  if (_fetchedOnReturn && now - _lastFetchRequestMs < kNetworkRefetchGapMs) return;
  _fetchedOnReturn = true;
  // Noted before the outcome is known, so a failed fetch also starts the hour.
  _lastFetchRequestMs = now;
  engine::Forget(FetchAndActivate());
}

engine::Task<void> RemoteConfigManager::FetchAndActivate() {
  int32_t expected = 0;
  // Moves the flag from 0 to 1 in one atomic step, so of two simultaneous callers one goes on. The
  // other's task completes at once: it does not wait for the running fetch, and its caller cannot
  // take completion as a sign of new values.
  if (!_isFetchAndActivating.compare_exchange_strong(expected, 1)) {
    Log::D("FetchAndActivate skipped: already loading.", kTag);
    co_return;
  }
  auto self = shared_from_this();
  co_await engine::SwitchToMainThread();
  // Stays false when the platform call throws.
  bool result = false;
  try {
    result = co_await PlatformFetchAndActivate();
  } catch (...) {
    Capture("RemoteConfigManager: Exception in FetchAndActiveTask!", std::current_exception());
  }
  Log::D(std::string("FetchAndActiveTask result:") + (result ? "True" : "False"), kTag);
  // Published after a failure too: the new snapshot carries the failure status, its reason and a
  // throttle's end time, which observers depend on.
  PublishSnapshot();
  // Released last, so a request made while the snapshot goes out is still skipped.
  _isFetchAndActivating.exchange(0);
}

engine::Task<void> RemoteConfigManager::ForceFetch() {
  auto self = shared_from_this();
  try {
    co_await engine::SwitchToMainThread();
    // A minimum interval of 0 makes the platform ask the server even when its last fetch is
    // recent. This changes the shared settings, hence the restoring step below.
    Remote().SetConfigSettings({ForceFetchTimeoutMs, 0});
    co_await FetchAndActivate();
  } catch (...) {
    Capture("Unable to fetch remote config. Cached or default values will be used ", std::current_exception());
  }
  // Later fetches of the process keep the interval of the start-up fetch.
  try {
    // In a separate try after the first, so the usual interval comes back whether the fetch
    // succeeded or threw.
    ApplyInitializeSettings(FetchIntervalMs());
    co_await engine::SwitchToMainThread();
  } catch (...) {
    Capture("ForceFetch SetConfigSettingsAsync error! ", std::current_exception());
  }
}

// Each call makes a new snapshot instead of changing the published one, so readers holding the old
// one keep consistent fetch information. If reading that information fails, Create supplies the
// Failure snapshot and that is published.
void RemoteConfigManager::PublishSnapshot() { PublishSnapshot(FirebaseRemoteConfigGetter::Create(Remote())); }

std::optional<bool> RemoteConfigManager::GetBool(std::string_view name, std::optional<bool> defaultValue) const {
  const IRemoteConfigGetter* getter = _current.Read();
  // The default answers for an absent snapshot, not for an absent key: GetBool(name, true) gives
  // false when the snapshot finds the name nowhere. The other typed reads below follow the same
  // rule.
  return getter ? std::optional<bool>(getter->GetBool(name)) : defaultValue;
}

std::string RemoteConfigManager::GetString(std::string_view name, std::string_view defaultValue) const {
  const IRemoteConfigGetter* getter = _current.Read();
  return getter ? getter->GetString(name) : std::string(defaultValue);
}

std::optional<double> RemoteConfigManager::GetDouble(std::string_view name, std::optional<double> defaultValue) const {
  const IRemoteConfigGetter* getter = _current.Read();
  return getter ? std::optional<double>(getter->GetDouble(name)) : defaultValue;
}

std::optional<int64_t> RemoteConfigManager::GetLong(std::string_view name, std::optional<int64_t> defaultValue) const {
  const IRemoteConfigGetter* getter = _current.Read();
  return getter ? std::optional<int64_t>(getter->GetLong(name)) : defaultValue;
}

int32_t RemoteConfigManager::GetInt(std::string_view name) const {
  const int64_t value = GetLong(name).value_or(0);
  // Out-of-range values become 0 instead of being cut to 32 bits: 2147483648, one above the
  // maximum, gives 0.
  if (value < INT32_MIN || value > INT32_MAX) {
    Log::W("Failed to convert long to int: " + std::string(name), "RemoteConfig");
    return 0;
  }
  return static_cast<int32_t>(value);
}

engine::Observable<RemoteConfigManager::Getter> RemoteConfigManager::ObserveConfigGetter() const {
  // Snapshots can be published from another thread, as Prepare does so before its switch;
  // observers are moved to the main thread here.
  return _subject.AsObservable().ObserveOnMainThread();
}

std::optional<RemoteConfigLastFetchStatus> RemoteConfigManager::LastFetchStatus() const {
  // Takes shared ownership, so the snapshot lasts through the read even if another is published
  // meanwhile.
  Getter getter = Current();
  if (!getter) return std::nullopt;
  return getter->LastFetchStatus();
}

std::optional<int64_t> RemoteConfigManager::LastFetchTime() const {
  Getter getter = Current();
  // Empty both without a snapshot and for a snapshot that has no time, such as the inactive one.
  return getter ? getter->LastFetchTime() : std::nullopt;
}

std::optional<RemoteConfigFetchFailureReason> RemoteConfigManager::LastFetchFailureReason() const {
  Getter getter = Current();
  return getter ? getter->LastFetchFailureReason() : std::nullopt;
}

std::optional<int64_t> RemoteConfigManager::ThrottledEndTime() const {
  Getter getter = Current();
  return getter ? getter->ThrottledEndTime() : std::nullopt;
}

std::map<std::string, std::string> RemoteConfigManager::AllData() const {
  // The listing exists on the cloud snapshot type alone; the cast gives null for another type or
  // an absent snapshot, and the result is then empty.
  auto getter = std::dynamic_pointer_cast<const FirebaseRemoteConfigGetter>(Current());
  return getter ? getter->AllData() : std::map<std::string, std::string>{};
}

std::vector<RemoteConfigValueRecord> RemoteConfigManager::AllValueRecords() const {
  auto getter = std::dynamic_pointer_cast<const FirebaseRemoteConfigGetter>(Current());
  return getter ? getter->AllValueRecords() : std::vector<RemoteConfigValueRecord>{};
}

engine::Task<MavoRemoteConfigCustomSignalsResult> RemoteConfigManager::SetCustomSignals(std::string key,
                                                                                       ObjectValue value) {
  // Refused with a completed task, before anything reaches the bridge.
  if (key.empty()) return engine::FromResult(MavoRemoteConfigCustomSignalsResult::Failed);
  return MavoPlatform::SetCustomSignalsAsync(ObjectMap{{std::move(key), std::move(value)}});
}

engine::Task<MavoRemoteConfigCustomSignalsResult> RemoteConfigManager::SetCustomSignals(
    std::optional<ObjectMap> signals) {
  // An absent or empty map counts as a failure here, although MavoPlatform itself would take an
  // absent one and send "{}".
  if (!signals || signals->empty()) return engine::FromResult(MavoRemoteConfigCustomSignalsResult::Failed);
  return MavoPlatform::SetCustomSignalsAsync(std::move(*signals));
}

}  // namespace mavo::sdk::framework::core::firebase::remoteconfig
