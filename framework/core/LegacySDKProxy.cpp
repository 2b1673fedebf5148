/*
 * Carries the game's static calls to the framework's services and the framework's streams back to
 * the callback holders. All state of the facade sits in one FacadeState: Apply fills in the run's
 * settings, InitializeAsync starts the core, sets the flags and subscribes to the streams, and a
 * registered reset hook undoes most of it. Apply has to come before Initialize, because start-up
 * reads the content prefix it stores. Analytics, property and remote value calls go through three
 * proxies, each created on first use.
 */
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/rating/MavoRating.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/legacy/LegacyAnalyticsImpl.h"
#include "framework/core/legacy/LegacyPropertyImpl.h"
#include "framework/core/legacy/LegacyRemoteConfigImpl.h"
#include "framework/core/lifecycle/LifecycleManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/runtime/MainThreadExecutor.h"
#include "framework/core/settings/DebugBuild.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {

namespace {

// The mutex guards the app description, the content prefix, the app facts and the reported
// properties. The flags and the rating counter are atomics, so they are read without it. The
// subscriptions are changed outside the mutex, by start-up and by the reset hook.
struct FacadeState {
  std::atomic<bool> isInited{false};
  std::atomic<bool> isFirebaseReady{false};
  std::atomic<int> ratingRequests{0};
  std::mutex mutex;
  std::shared_ptr<const framework::AppSpec> appSpec;
  std::string contentPrefix;  // of the run's settings; empty: the generated one
  std::optional<std::pair<std::string, std::string>> appFacts;  // product name, support address (tests)
  std::vector<std::pair<std::string, std::string>> reported;
  engine::CompositeDisposable subscriptions;
};

// A function-local static is built on the first call, so the state exists whenever code asks for
// it, whatever the order in which source files are initialised.
FacadeState& State() {
  static FacadeState state;
  return state;
}

// The generated description, over the run's content server when it was given one.
std::shared_ptr<const framework::AppSpec> GeneratedAppSpec() {
  // Made afresh for the core's start; the description that AppSpec() keeps is a separate object
  // and does not get the prefix.
  std::shared_ptr<const framework::AppSpec> appSpec = MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
  std::string prefix;
  {
    // The prefix is copied out so that the lock is not held while the description is rebuilt.
    std::lock_guard lock(State().mutex);
    prefix = State().contentPrefix;
  }
  if (!appSpec || prefix.empty()) return appSpec;
  // The description is shared as const, so a changed prefix means a new object: every other part
  // is taken over and only the app details differ.
  return std::make_shared<const framework::AppSpec>(appSpec->AppName(), appSpec->Flavor(),
                                                    appSpec->AppDetails().WithDefaultCdnPrefix(prefix),
                                                    appSpec->Deployment(), appSpec->AdsProfile(),
                                                    appSpec->RemoteConfigSpec());
}

// The constant exists for the side effect of its initialiser, which registers the hook when the
// program loads. A holder added to Callbacks has to be cleared here too, or its handlers survive a
// reset. The cached app description is kept.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  FacadeState& s = State();
  s.isInited = false;
  s.isFirebaseReady = false;
  s.ratingRequests = 0;
  // Dropped before the holders are cleared, so the streams subscribed at start-up are already cut
  // off from the dispatchers.
  s.subscriptions.Clear();
  {
    std::lock_guard lock(s.mutex);
    s.appFacts.reset();
    s.reported.clear();
    s.contentPrefix.clear();
  }
  platform::firebase::RemoteConfig::Instance().Reset();
  using C = LegacySDKProxy::Callbacks;
  C::App::OnAppPaused.Clear();
  C::App::OnAppQuit.Clear();
  C::Remote::OnRemoteFetchComplete.Clear();
  C::SDK::OnFirebaseReady.Clear();
  C::SDK::OnFirebaseUserAuthResult.Clear();
  C::SDK::OnSdkInitComplete.Clear();
  C::Ads::OnAdsInitComplete.Clear();
  C::Ads::OnBannerADStartLoad.Clear();
  C::Ads::OnBannerADLoaded.Clear();
  C::Ads::OnInterstitialADStartLoad.Clear();
  C::Ads::OnInterstitialADLoaded.Clear();
  C::Ads::OnInterstitialAdsDisplayFailed.Clear();
  C::Ads::OnInterstitialAdsLoadFailed.Clear();
  C::Ads::OnInterstitialADClosed.Clear();
  C::Ads::OnInterstitialADDisplayed.Clear();
  C::Ads::OnInterstitialADClicked.Clear();
  C::Ads::OnRewardedADStartLoad.Clear();
  C::Ads::OnRewardedADLoaded.Clear();
  C::Ads::OnRewardedADClosed.Clear();
  C::Ads::OnRewardADFailed.Clear();
  C::Ads::OnRewardedADLoadFailed.Clear();
  C::Ads::OnRewardedADDisplayFailed.Clear();
  C::Ads::OnRewardedADDisplayed.Clear();
  C::Ads::OnRewardedADClicked.Clear();
  // These holders share the type MulticastAction of AdsBundle, so one loop over pointers can clear
  // them; the holders above differ in their argument types and are cleared by name.
  for (auto* holder : {&C::AdsExt::OnBannerStartLoad, &C::AdsExt::OnBannerLoaded, &C::AdsExt::OnInterstitialStartLoad,
                       &C::AdsExt::OnInterstitialLoaded, &C::AdsExt::OnInterstitialDisplayFailed,
                       &C::AdsExt::OnInterstitialLoadFailed, &C::AdsExt::OnInterstitialClosed,
                       &C::AdsExt::OnInterstitialDisplayed, &C::AdsExt::OnInterstitialClicked,
                       &C::AdsExt::OnRewardedStartLoad, &C::AdsExt::OnRewardedLoaded, &C::AdsExt::OnRewardedClosed,
                       &C::AdsExt::OnRewardFailed, &C::AdsExt::OnRewardedLoadFailed, &C::AdsExt::OnRewardedDisplayed,
                       &C::AdsExt::OnRewardedDisplayFailed, &C::AdsExt::OnRewardedClicked}) {
    holder->Clear();
  }
});

// Runs for each getter the config manager publishes. An empty or inactive getter raises no
// callback at all, while an active one raises it with true only for a successful fetch. One run
// can thus report false for the stored values and later true for the fetched ones.
void OnConfigGetter(const RemoteConfigManager::Getter& getter) {
  if (!getter || !getter->IsActive()) {
    Log::W("Remote config is not active, skipping fetch.");
    return;
  }
  if (getter->LastFetchStatus() == RemoteConfigLastFetchStatus::Success) {
    Log::I("Remote config fetched successfully. Refreshing analytics config.");
    LegacySDKProxy::Dispatcher::Firebase::InvokeOnRemoteFetchComplete(true);
  } else if (getter->LastFetchStatus() == RemoteConfigLastFetchStatus::Pending) {
    // The stored values of the last run, active before this run's fetch has answered: that fetch
    // reports its own outcome, so nothing has failed yet.
    LegacySDKProxy::Dispatcher::Firebase::InvokeOnRemoteFetchComplete(false);
    Log::I("Remote config active from the stored values; this run's fetch is pending.");
  } else {
    LegacySDKProxy::Dispatcher::Firebase::InvokeOnRemoteFetchComplete(false);
    Log::W(std::string("Remote config fetch failed or not successful. LastFetchStatus: ") +
           RemoteConfigLastFetchStatusName(getter->LastFetchStatus()));
  }
}

}  // namespace

// Call this before Initialize: the core's start builds its app description from the prefix stored
// here, and a prefix set later does not reach that description.
void LegacySDKProxy::Apply(const Settings& settings) {
  SetIsDebug(settings.debug);
  platform::firebase::RemoteConfig::Instance().SetSource(settings.remoteConfigSource);
  // Only the prefix is facade state, so the lock is taken after the debug switch and the config
  // source have been passed on.
  std::lock_guard lock(State().mutex);
  State().contentPrefix = settings.contentPrefix;
}

// --- start-up ---

void LegacySDKProxy::Initialize(std::shared_ptr<IRevaRuvProtocol> protocol, std::shared_ptr<MavoRoot> root,
                                std::function<void(bool)> onInitResult, std::function<void()> onFirebaseReady) {
  // Nobody awaits this task, so the outcome reaches the caller only through the callbacks and the
  // holders. The arguments are moved into the coroutine, which keeps them alive while it is
  // suspended.
  engine::Forget(InitializeAsync(std::move(protocol), std::move(root), std::move(onInitResult),
                                 std::move(onFirebaseReady)));
}

// The arguments are taken by value because they must outlive the caller's statement across each
// co_await. A null protocol, a repeated call after success and a failure all end with result
// false; cancellation leaves by exception and reports nothing.
engine::Task<void> LegacySDKProxy::InitializeAsync(std::shared_ptr<IRevaRuvProtocol> protocol,
                                                   std::shared_ptr<MavoRoot> root,
                                                   std::function<void(bool)> onInitResult,
                                                   std::function<void()> onFirebaseReady) {
  bool result = false;
  try {
    if (!protocol) {
      Log::E("Protocol not allowed to null ！");
    } else if (!IsInited()) {
      co_await RevaRuv::PrepareEnv();
      // The three proxies are prepared before the ready callback, so a handler that uses them
      // right away finds that step done.
      AnalyticsProxy().Prepare();
      PropertyProxy().Prepare();
      RemoteConfigProxy().Prepare();
      if (onFirebaseReady) onFirebaseReady();
      // Raised before the core starts, so a handler running here still reads IsInited() and
      // IsFirebaseReady() as false on a first start.
      Dispatcher::Firebase::InvokeOnInitComplete(true);
      std::shared_ptr<const framework::AppSpec> appSpec = GeneratedAppSpec();
      co_await RevaRuv::Initialize(AppEnv{appSpec, protocol, root});
      // The awaited start may resume on another thread. From here on the flags, the replay and the
      // subscriptions are handled on the main thread.
      co_await engine::SwitchToMainThread();
      // Set before the queued analytics are replayed, so whatever the replay reaches already sees
      // IsInited() as true.
      State().isInited = true;
      AnalyticsApplySdkReady();
      State().isFirebaseReady = true;
      // Kept in the facade state because a subscription held in this coroutine would end with it;
      // the reset hook clears them.
      engine::CompositeDisposable& subscriptions = State().subscriptions;
      LifecycleManager* lifecycle = LifecycleManager::Instance();
      // The stream tells whether the app is resumed and the holder whether it is paused, hence the
      // negation: resumed false raises OnAppPaused with true.
      subscriptions.Add(lifecycle->ObservableResumedStatus().Subscribe(
          [](const bool& resumed) { Dispatcher::App::InvokeOnAppPaused(!resumed); }));
      // The stream also carries false, which means that nothing is quitting and is not passed on.
      subscriptions.Add(lifecycle->ObservableQuitting().Subscribe([](const bool& quitting) {
        if (quitting) Dispatcher::App::InvokeOnAppQuit();
      }));
      // Success is derived from the user being there, so handlers get either true with a user or
      // false with an empty one.
      subscriptions.Add(AccountDataStore::Instance().ObservableAccount().Subscribe([](const Account& account) {
        Dispatcher::Firebase::InvokeOnFirebaseAuth(account.FirebaseUser.has_value(), account.FirebaseUser);
      }));
      subscriptions.Add(RemoteConfigManager::Instance().ObserveConfigGetter().Subscribe(&OnConfigGetter));
      subscriptions.Add(SubscribeAds());
      // Set as the last step, so an exception from any step above leaves the result false.
      result = true;
    }
  } catch (const engine::OperationCanceledException&) {
    throw;  // the engine is shutting down: nobody is left to tell
  } catch (...) {
    // Held as a pointer so that the same error can go to analytics and then give its message to
    // the log.
    const std::exception_ptr error = std::current_exception();
    MavoAnalytics::Instance().LogException(error);
    Log::E(MavoFoundation::MessageOf(error));
  }
  // Reached on success and on each failure that was not a cancellation. The callback is queued for
  // the main thread, while the holder on the next line is raised directly from here.
  MainThreadExecutor::RunOnMainThread(std::move(onInitResult), result);
  Dispatcher::SDK::InvokeOnInitComplete(result);
}

bool LegacySDKProxy::IsInited() { return State().isInited.load(); }
bool LegacySDKProxy::IsFirebaseReady() { return State().isFirebaseReady.load(); }

// The mutex is held while the description is made, so two first callers cannot both make one. A
// null result is not kept, and the next call tries again. Callers must not hold the state mutex,
// which is not recursive.
std::shared_ptr<const framework::AppSpec> LegacySDKProxy::AppSpec() {
  FacadeState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.appSpec) s.appSpec = MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
  return s.appSpec;
}

// Like the two accessors below, this returns one object for the life of the process, so the
// reference may be kept.
ILegacySDKAnalyticsProxy& LegacySDKProxy::AnalyticsProxy() {
  static LegacyAnalyticsImpl proxy;
  return proxy;
}

ILegacySDKPropertyProxy& LegacySDKProxy::PropertyProxy() {
  static LegacyPropertyImpl proxy;
  return proxy;
}

ILegacySDKRemoteConfigProxy& LegacySDKProxy::RemoteConfigProxy() {
  static LegacyRemoteConfigImpl proxy;
  return proxy;
}

bool LegacySDKProxy::IsDebug() { return DebugBuild::IsOn(); }
void LegacySDKProxy::SetIsDebug(bool debug) { DebugBuild::Set(debug); }

// --- analytics ---

void LegacySDKProxy::LogEvent(std::string_view name, const ObjectMap* data, const EventSetting* setting,
                              int priority) {
  AnalyticsProxy().LogEvent(std::string(name), data, setting, priority);
}

void LegacySDKProxy::SetUserProperty(std::string_view key, std::string_view value) {
  AnalyticsProxy().SetUserProperty(std::string(key), std::string(value));
}

// The value is noted for ReportedUserProperties before it is forwarded, and repeats are kept:
// levels 3 and 3 leave two entries of "b_level" with "3". The inner block frees the mutex before
// the proxy is called.
void LegacySDKProxy::SetUserBLevel(int level) {
  {
    std::lock_guard lock(State().mutex);
    State().reported.emplace_back("b_level", std::to_string(level));
  }
  AnalyticsProxy().SetUserBLevel(level);
}

void LegacySDKProxy::SetUserBPlay(int play) {
  {
    std::lock_guard lock(State().mutex);
    State().reported.emplace_back("b_play", std::to_string(play));
  }
  AnalyticsProxy().SetUserBPlay(play);
}

// Returns a copy made under the lock, so later reports do not change what the caller holds.
std::vector<std::pair<std::string, std::string>> LegacySDKProxy::ReportedUserProperties() {
  std::lock_guard lock(State().mutex);
  return State().reported;
}

void LegacySDKProxy::CrashSetCustomKeys(std::string_view key, std::string_view value) {
  AnalyticsProxy().CrashSetCustomKeys(std::string(key), std::string(value));
}

void LegacySDKProxy::LogException(std::exception_ptr error) noexcept {
  if (!error) return;
  // The function is noexcept, so an exception leaving it would end the program; the handler below
  // swallows it instead.
  try {
    AnalyticsProxy().LogException(std::move(error));
  } catch (...) {
    // reporting must never fail the caller
  }
}

void LegacySDKProxy::LogException(const std::exception& error) noexcept {
  try {
    // Taken as type and message now: the caller's error object does not outlive the call.
    AnalyticsProxy().LogException(engine::ExceptionInfo::From(error));
  } catch (...) {
  }
}

void LegacySDKProxy::LogException(std::string_view message) noexcept {
  try {
    // The text is copied into a runtime_error inside the try block, because that allocation can
    // itself throw. The error then takes the same path as the exception_ptr overload.
    LogException(std::make_exception_ptr(std::runtime_error(std::string(message))));
  } catch (...) {
  }
}

void LegacySDKProxy::AnalyticsApplySdkReady() { AnalyticsProxy().ApplySdkReady(); }

// --- remote values ---

void LegacySDKProxy::FetchAll() { engine::Forget(RemoteConfigManager::Instance().ForceFetch()); }

// The default is left unnamed here and in the getters below because it takes no part in the
// answer.
bool LegacySDKProxy::GetRemoteBool(std::string_view key, bool) { return RemoteConfigProxy().GetRemoteBool(key); }
int64_t LegacySDKProxy::GetRemoteLong(std::string_view key, int64_t) { return RemoteConfigProxy().GetRemoteLong(key); }
int LegacySDKProxy::GetRemoteInt(std::string_view key, int) { return RemoteConfigProxy().GetRemoteInt(key); }
double LegacySDKProxy::GetRemoteDouble(std::string_view key, double) {
  return RemoteConfigProxy().GetRemoteDouble(key);
}
std::string LegacySDKProxy::GetRemoteString(std::string_view key, std::string_view) {
  return RemoteConfigProxy().GetRemoteString(key);
}

// The values are copied into the service's own entry type. No value and an empty map come to the
// same thing: an empty set of entries.
void LegacySDKProxy::SetRemoteValues(std::optional<std::map<std::string, std::string>> values) {
  auto& remote = platform::firebase::RemoteConfig::Instance();
  platform::firebase::RemoteConfig::Entries entries;
  if (values) entries.insert(values->begin(), values->end());
  remote.SetActiveEntries(std::move(entries));
  // Has to follow SetActiveEntries, since the snapshot is meant to hold the new values.
  RemoteConfigManager::Instance().PublishSnapshot();
}

// --- app and device facts ---

std::string LegacySDKProxy::ProductName() {
  {
    std::lock_guard lock(State().mutex);
    if (State().appFacts) return State().appFacts->first;
  }
  // AppSpec() locks the same mutex, so the block above must have released it first; calling it
  // under the lock would deadlock.
  auto appSpec = AppSpec();
  return appSpec ? appSpec->AppName() : std::string();
}

std::string LegacySDKProxy::PrivacyUrl() {
  auto appSpec = AppSpec();
  return appSpec ? appSpec->AppDetails().PolicyUrl() : std::string();
}

std::string LegacySDKProxy::TermsUrl() {
  auto appSpec = AppSpec();
  return appSpec ? appSpec->AppDetails().TermsUrl() : std::string();
}

std::string LegacySDKProxy::SupportEmail() {
  {
    std::lock_guard lock(State().mutex);
    if (State().appFacts) return State().appFacts->second;
  }
  // Reached only when no test facts are set; the block above has released the mutex before the
  // proxy is asked.
  return PropertyProxy().SupportEmail();
}

// Both facts are replaced together and override even when empty: after SetAppSpec("Demo", ""),
// SupportEmail() returns "" and does not ask the proxy.
void LegacySDKProxy::SetAppSpec(std::string productName, std::string supportEmail) {
  std::lock_guard lock(State().mutex);
  State().appFacts.emplace(std::move(productName), std::move(supportEmail));
}

std::string LegacySDKProxy::DeviceId() { return PropertyProxy().DeviceId(); }

std::string LegacySDKProxy::UID() { return PropertyProxy().UID(); }

std::string LegacySDKProxy::BannerId() {
  auto appSpec = AppSpec();
  // The id is optional in the ads profile, so a missing description and a missing banner id both
  // give the empty text.
  return appSpec && appSpec->AdsProfile().BannerId ? appSpec->AdsProfile().BannerId->Id() : std::string();
}

std::string LegacySDKProxy::Device::Language() { return PlatformUtils::Language(); }
std::string LegacySDKProxy::Device::Brand() { return PlatformUtils::Brand(); }
std::string LegacySDKProxy::Device::Model() { return engine::DeviceInfo::Instance().DeviceModel(); }
std::string LegacySDKProxy::Device::CountryCode() { return PlatformUtils::CountryCode(); }

void LegacySDKProxy::ShowRating() {
  // Counted before the prompt is asked for, so RatingRequests() tells how often it was requested
  // since the last reset, not how often it was shown.
  State().ratingRequests.fetch_add(1);
  Log::I("ShowRating", "sdk");
  MavoRating::ShowRating();
}

int LegacySDKProxy::RatingRequests() { return State().ratingRequests.load(); }

}  // namespace mavo::sdk::framework
