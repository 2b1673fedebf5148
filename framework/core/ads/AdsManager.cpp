/*
 * Brings the ads engine up and hands out its ad units. Prepare builds the engine and publishes the
 * single manager; Initialize then loads stored state, publishes configuration and profile, waits
 * for a user and starts the engine once there is a network. A failed start repeats on a timer, a
 * successful one completes the availability task and preloads units. Coroutines hold `self` so the
 * manager outlives their waits, while timers and subscriptions hold weak pointers so they don't
 * keep it alive. Configuration and profile are published values, replaced as a whole.
 */
#include "framework/core/ads/AdsManager.h"

#include <chrono>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/ads/AdImpressionController.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/ads/IAdsSpecDelegate.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/ads/AdsStore.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

// Function-local, so the pointer is built on first use and doesn't depend on the order in which
// the static objects of different source files are initialised. The same holds for ManagerReady.
std::shared_ptr<AdsManager>& Slot() {
  static std::shared_ptr<AdsManager> manager;
  return manager;
}

engine::ReactiveProperty<bool>& ManagerReady() {
  static engine::ReactiveProperty<bool> ready{false};
  return ready;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AdsManager::Reset(); });

// The second step needs the manager that the first one publishes; with no manager in the slot it
// completes at once instead of failing.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"AdsManager.Prepare", [] { return AdsManager::Prepare(); }},
    {"InitializeAds",
     [] { return AdsManager::Instance() ? AdsManager::Instance()->Initialize() : engine::CompletedTask(); }},
});

IAdsSpecDelegate* AppAdsSpec() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  return reva ? reva->AdsSpecDelegate() : nullptr;
}

const Deployment& AppDeployment() { return RevaRuvCore::CurrentAppSpec()->Deployment(); }

std::string TextOf(const std::optional<AdAppId>& id) { return id ? id->ToString() : "null"; }
std::string TextOf(const std::optional<AdSlotId>& id) { return id ? id->ToString() : "null"; }

// A task of shared_ptr<Ads> doesn't convert to a task of shared_ptr<AdsDelegate>, so the result is
// awaited and its pointer converted. An exception of the inner task comes out at the same co_await
// and passes to the caller.
engine::Task<std::shared_ptr<AdsDelegate>> Unit(engine::Task<std::shared_ptr<Ads>> unit) {
  co_return std::shared_ptr<AdsDelegate>(co_await unit);
}

}  // namespace

AdsManager::AdsManager(std::shared_ptr<MavoAdsSdk> sdk)
    : _adsSdk(std::move(sdk)),
      _adsProfile(std::make_shared<const framework::AdsProfile>(RevaRuvCore::CurrentAppSpec()->AdsProfile())),
      _adImpressionController(std::make_shared<AdImpressionController>()),
      _prepareAt(DateTimeUtils::CurrentTimeInMillis()) {}

AdsManager* AdsManager::Instance() { return Slot().get(); }

engine::Observable<bool> AdsManager::ObservableAdsManagerReady() { return ManagerReady().AsObservable(); }

// Readiness goes to false before the slot is emptied, so whoever reacts to the change can still
// reach the old manager. Coroutines in flight hold their own reference, so the object may live on
// after this; its subscriptions and retry timer are therefore ended here and not left to the
// destructor.
void AdsManager::Reset() {
  ManagerReady().Set(false);
  if (auto old = std::exchange(Slot(), nullptr)) {
    Unregister(old.get());
    old->_networkSubscription = engine::Subscription();
    old->_configSubscription = engine::Subscription();
    old->_retry.Dispose();
  }
}

// --- start-up ---

engine::Task<void> AdsManager::Prepare() {
  try {
    IAdsSpecDelegate* appSpec = AppAdsSpec();
    // Both missing pieces are turned into exceptions, so they share the log line below and reach
    // the caller of the step. The slot is still untouched at this point, and an earlier manager
    // stays in place.
    if (!appSpec) throw std::runtime_error("no ads description");
    std::shared_ptr<MavoAdsSdk> sdk = co_await appSpec->BuildAdsSdk();
    if (!sdk) throw std::runtime_error("the ads description built no engine");
    // Owned by a shared_ptr from the start, because Initialize and the other coroutines call
    // shared_from_this.
    auto manager = std::shared_ptr<AdsManager>(new AdsManager(std::move(sdk)));
    if (auto old = std::exchange(Slot(), manager)) Unregister(old.get());
    Register(manager.get());
    // Set only after the slot is filled and the manager registered, so an observer that calls
    // Instance() on the change finds the new manager.
    ManagerReady().Set(true);
    manager->_adsSdk->SetAdsImpressionListener(manager->_adImpressionController);
    if (std::optional<AdsEventTrackingConfig> tracking = appSpec->GetAdsEventTrackingConfig()) {
      auto transmitters = manager->_adsSdk->BuildAdsEventTrackingTransmitters(*tracking);
      Log::D("Built " + tracking->ToString(), kTag);
      for (auto& transmitter : transmitters) MavoAnalytics::Instance().RegisterTransmitter(std::move(transmitter));
    }
  } catch (...) {
    // Logged here and passed on, so the start step itself fails instead of ending as if a manager
    // existed.
    Log::E("AdsManager Prepare error: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
    throw;
  }
}

// Returns once the engine's start has been requested, not when it has succeeded; WaitAdsAvailable
// is the way to wait for that. InitEnv logs its own failures and doesn't throw them, so a broken
// store or configuration doesn't stop the start.
engine::Task<void> AdsManager::Initialize() {
  auto self = shared_from_this();
  {
    // Takes the app's profile afresh, which drops earlier changes to it; InitEnv then removes the
    // unused Amazon ids from this new value. The lock ends before the first co_await, so it is
    // never held across a suspension.
    std::lock_guard lock(_profileMutex);
    _adsProfile.OnNext(std::make_shared<const framework::AdsProfile>(RevaRuvCore::CurrentAppSpec()->AdsProfile()));
  }
  co_await InitEnv();
  if (IAdsSpecDelegate* appSpec = AppAdsSpec()) {
    if (DeferredInitPredictor predictor = appSpec->GetDeferredInitPredictor()) {
      try {
        // Only an answer of false stops the start, and then neither the network nor the
        // configuration subscription below is made. A predictor that throws is logged and the
        // start goes on.
        if (!co_await predictor()) {
          Log::W("deferredInitPredictor return false! skip init ads!", kTag);
          co_return;
        }
      } catch (...) {
        Log::E("deferredInitPredictor error! " + MavoFoundation::MessageOf(std::current_exception()), kTag);
      }
    }
  }
  std::optional<MavoUser> user = AccountDataStore::Instance().User();
  if (!user) {
    Log::W("User is null! wait for user login!", kTag);
    engine::Engine& engine = engine::Engine::Current();
    const double start = engine.Time().unscaledTime;
    // Polled on the unscaled clock, so a game paused with a time scale of zero doesn't lengthen
    // the wait. When the time runs out the start goes on without a user.
    std::function<bool()> arrived = [&engine, start] {
      return AccountDataStore::Instance().User().has_value() || engine.Time().unscaledTime - start >= UserWaitSeconds;
    };
    co_await engine::WaitUntilAsync(arrived);
    user = AccountDataStore::Instance().User();
    if (!user) Log::E("User is null! timeout after " + std::to_string(UserWaitSeconds) + " s", kTag);
  }
  co_await engine::SwitchToMainThread();
  CheckAndInitSdk(user);
  std::weak_ptr<AdsManager> weak = self;
  _configSubscription = RemoteConfigManager::Instance().ObserveConfigGetter().Subscribe(
      [weak](const RemoteConfigManager::Getter&) {
        if (auto manager = weak.lock()) {
          // RefreshAdsConfig rethrows its errors; SafeRun keeps them from escaping into the
          // configuration stream.
          MavoFoundation::SafeRun([&] { manager->RefreshAdsConfig(); });
        }
      },
      [](std::exception_ptr) { Log::I("init config error!", kTag); });
}

// Order matters here: the configuration is published before InitAdsProfile, which reads the Amazon
// switches from it. An exception skips the steps after it and is logged at the end. Without a
// store the no-ads flag is false and the audit is left out.
engine::Task<void> AdsManager::InitEnv() {
  auto self = shared_from_this();
  std::exception_ptr failure;
  try {
    storage::AppProperty* store = OpenAdsStore();
    bool noAds = false;
    if (store) {
      const storage::PropertyBundle ads = co_await store->LoadValuesByTag("ads");
      noAds = ads.GetBool(storage::PropertyKeys::NoAds(), false);
    }
    SetNoAds(noAds);
    SetAdsProperty(UserTypeProperty, std::string(noAds ? "noads" : "default"));
    bool connected = false;
    // A connectivity check that throws counts as offline for this property and doesn't end the
    // rest of the setup.
    try {
      connected = NetworkUtils::IsNetworkConnected();
    } catch (...) {
      Log::W("checkConnectivity error! " + MavoFoundation::MessageOf(std::current_exception()), kTag);
    }
    SetAdsProperty(ConnectivityStatusProperty, std::string(connected ? "True" : "False"));
    RefreshAdsConfig();
    InitAdsProfile();
    if (store) {
      storage::PropertyBundle audit = co_await store->LoadValuesByTag("ads_audit");
      // Removed before the event is sent, so a run that ends in between loses the values instead
      // of reporting them twice.
      co_await store->RemoveAllWithTag("ads_audit");
      co_await engine::SwitchToMainThread();
      using K = storage::PropertyKeys;
      // Last launch's values: each once, then gone.
      const std::pair<const char*, storage::PropertyKey> values[] = {
          {"ar_ci", K::AdAccumulating(ToAdTypeName(AdType::Interstitial))},
          {"ar_cr", K::AdAccumulating(ToAdTypeName(AdType::Rewarded))},
          {"ar_cn", K::AdAccumulating(ToAdTypeName(AdType::Native))},
          {"si_il", K::SdkInitToFiadLoadedDuration()},
          {"ap_il", K::AdsPrepareToFiadLoadedDuration()},
          {"ai_il", K::AdsInitToFiadLoadedDuration()},
          {"si_rl", K::SdkInitToFradLoadedDuration()},
          {"ap_rl", K::AdsPrepareToFradLoadedDuration()},
          {"ai_rl", K::AdsInitToFradLoadedDuration()},
          {"si_nl", K::SdkInitToFnadLoadedDuration()},
          {"ap_nl", K::AdsPrepareToFnadLoadedDuration()},
          {"ai_nl", K::AdsInitToFnadLoadedDuration()},
          {"ai_ad", K::AdsInitializeToAvailableDuration()},
      };
      ObjectMap parameters;
      // A value the last launch never stored is sent as 0, so every event carries the same set of
      // parameters.
      for (const auto& [name, key] : values) parameters[name] = audit.GetLong(key, 0);
      try {
        MavoAnalytics::Instance().LogEventEx("revaruv_ads", std::string("ads_audit"), std::nullopt, std::nullopt,
                                             parameters);
      } catch (...) {
        Log::W("LogAdsAudit error: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Log::E("InitEnv error: " + MavoFoundation::MessageOf(failure), kTag);
}

// Reads the four unit configurations and publishes them as one value. If a getter or a log line
// throws, nothing is published and the previous configuration stays current; the error goes on to
// the caller.
void AdsManager::RefreshAdsConfig() {
  try {
    RemoteConfigManager& remote = RemoteConfigManager::Instance();
    AdsConfig config{remote.GetBadsConfig(), remote.GetIadsConfig(), remote.GetRadsConfig(), remote.GetNadsConfig()};
    Log::I("==== ADS AdsConfig ====", kTag);
    Log::I("  ---> [INTERSTITIAL]: " + config.InterstitialConfig.ToJson(), kTag);
    Log::I("  ---> [NATIVE]: " + config.NativeInterstitialConfig.ToJson(), kTag);
    Log::I("  ---> [REWARD]: " + config.RewardedConfig.ToJson(), kTag);
    Log::I("  ---> [BANNER]: " + config.BannerConfig.ToJson(), kTag);
    Log::I("=======================", kTag);
    _adsConfig.OnNext(std::move(config));
  } catch (...) {
    Log::E("refreshAdsConfig error " + MavoFoundation::MessageOf(std::current_exception()), kTag);
    throw;
  }
}

// Removes the Amazon ids of formats whose Amazon switch is off. The lock covers the read, the copy
// and the publishing, so a concurrent InjectClientBidderProfiles can't be overwritten by a copy
// made from an older profile.
void AdsManager::InitAdsProfile() {
  std::lock_guard lock(_profileMutex);
  std::shared_ptr<const IAdsProfile> current = _adsProfile.Value();
  const auto* profile = dynamic_cast<const framework::AdsProfile*>(current.get());
  if (!profile) {
    Log::D("InitAdsProfile (non-AdsProfile type: " + (current ? current->TypeName() : std::string("<null>")) +
               ") - publishing current profile",
           kTag);
    // Another profile type can't be copied with changes here, so it goes out again unchanged and
    // subscribers still get a value.
    _adsProfile.OnNext(current);
    return;
  }
  const bool banner = HasAmazonBannerAds(), interstitial = HasAmazonInterstitialAds(), rewarded = HasAmazonRewardedAds();
  auto changed = std::make_shared<const framework::AdsProfile>(profile->CopyWith([&](framework::AdsProfile& copy) {
    // The app id is shared by the three formats and goes only when all are off. With banner on and
    // the other two off, the app id and the banner slot stay while the interstitial and rewarded
    // slots are cleared.
    if (!(banner || interstitial || rewarded)) copy.AmazonAppId.reset();
    if (!banner) copy.AmazonBannerSlotId.reset();
    if (!interstitial) copy.AmazonInterstitialSlotId.reset();
    if (!rewarded) copy.AmazonRewardedSlotId.reset();
  }));
  Log::D("InitAdsProfile " + TextOf(changed->AmazonAppId) + " " + TextOf(changed->AmazonBannerSlotId) + " " +
             TextOf(changed->AmazonInterstitialSlotId) + " " + TextOf(changed->AmazonRewardedSlotId) + " ",
         kTag);
  _adsProfile.OnNext(std::move(changed));
}

void AdsManager::InjectClientBidderProfiles(std::vector<ClientBidderProfile> profiles, std::string source) {
  std::lock_guard lock(_profileMutex);
  std::shared_ptr<const IAdsProfile> current = _adsProfile.Value();
  if (!dynamic_cast<const framework::AdsProfile*>(current.get())) {
    Log::W("InjectClientBidderProfiles ignored, current profile type is " +
               (current ? current->TypeName() : std::string("<null>")),
           kTag);
    return;
  }
  // Counted before the vector is moved away in the next statement, because the log line below
  // still needs the number.
  const std::size_t count = profiles.size();
  _adsProfile.OnNext(current->SetClientBidderProfiles(std::move(profiles)));
  Log::D("InjectClientBidderProfiles source:" + source + ", count:" + std::to_string(count), kTag);
}

void AdsManager::SetNoAds(bool noAds) { _noAds.Set(noAds); }

// --- the engine's start ---

void AdsManager::CheckAndInitSdk(std::optional<MavoUser> user) {
  // Changes only: the track the stream replays at once is the state the check below reads.
  std::weak_ptr<AdsManager> weak = shared_from_this();
  // Subscribed before the connectivity check, so a network that arrives between the two isn't
  // missed. When the check finds no network, the flag stays false and the first change to a valid
  // one starts the engine.
  _networkSubscription =
      NetworkUtils::ObservableConnectivityTrack().Skip(1).Subscribe([weak, user](const ConnectivityTrack& track) {
        if (auto self = weak.lock()) self->OnConnectivityChanged(track, user);
      });
  if (NetworkUtils::IsNetworkConnected()) {
    Log::D("Network is Connected! direct initSdk...", kTag);
    _requestedInitializeSdk = true;
    StartSdk(user, "ADS Initialized");
  }
}

// Does one of two things: before the engine was first asked to start, a valid network starts it;
// afterwards, a return from no valid network to a valid one reloads the units.
void AdsManager::OnConnectivityChanged(const ConnectivityTrack& track, const std::optional<MavoUser>& user) {
  Log::I(std::string("AdsManager(") + (IsInitialized() ? "True" : "False") + "): Connectivity Changed! track: " +
             track.ToString() + " " + (_requestedInitializeSdk ? "True" : "False"),
         kTag);
  if (!_requestedInitializeSdk) {
    if (!IsValidNetwork(track.PrimaryNetwork())) return;
    // Set before the start, so further changes during a slow start don't request a second one;
    // failed starts are repeated by the timer in InitSdk.
    _requestedInitializeSdk = true;
    StartSdk(user, "Delayed ADS Initialized");
    return;
  }
  // Offline to Wi-Fi passes on to the retry, while Wi-Fi to mobile and Wi-Fi to offline both stop
  // here. An engine that isn't initialised yet is left alone too, since its own start ends with a
  // preload.
  if (!IsValidNetwork(track.PrimaryNetwork()) || IsValidNetwork(track.LastPrimaryNetwork())) {
    Log::I("Network is not valid or no change in primary network, no need to retry ads.", kTag);
  } else if (IsInitialized()) {
    Log::I("Connectivity Changed! retry ads!", kTag);
    engine::Forget(Retry());
  }
}

void AdsManager::StartSdk(std::optional<MavoUser> user, std::string completion) {
  // The user handed in wins; without one, the account store is asked again, as the login may have
  // come while the device was offline.
  engine::Forget(InitSdk(user ? user : AccountDataStore::Instance().User(), std::move(completion)));
}

// One attempt to start the engine. Success marks ads available and starts the preloads; a false
// answer or an exception arms a timer that calls this again with the same user, with no limit on
// the number of attempts.
engine::Task<bool> AdsManager::InitSdk(std::optional<MavoUser> user, std::string completion) {
  auto self = shared_from_this();
  co_await engine::SwitchToMainThread();
  // Written anew by every attempt, so the stored duration covers only the one that succeeds: a
  // first attempt at 1000 ms, a retry at 11000 and success at 12500 store 1500.
  _initAt.store(DateTimeUtils::CurrentTimeInMillis());
  bool started = false;
  std::exception_ptr failure;
  try {
    started = co_await _adsSdk->InitSdk(user);
  } catch (...) {
    // Kept for after the handler, because C++ doesn't allow co_await inside a catch block and the
    // thread switch must come first.
    failure = std::current_exception();
  }
  co_await engine::SwitchToMainThread();
  if (failure) {
    // A start that throws is a failed start: tried again like one that answered false.
    Log::W("Ads initialization error: " + MavoFoundation::MessageOf(failure), kTag);
  } else {
    Log::I(std::string("MAX sdk initialize result: ") + (started ? "True" : "False"), kTag);
  }
  if (started) {
    ApplyAdsAvailable();
    Log::I(completion, kTag);
    // Not awaited, so the result of the start doesn't wait for the unit checks and loads.
    engine::Forget(CheckAndPreload());
    co_return true;
  }
  std::weak_ptr<AdsManager> weak = self;
  // The timer holds the manager weakly; a retry that fires after the manager is gone does nothing.
  _retry = UniTimer::Delayed(std::chrono::seconds(RetrySeconds), [weak, user, completion] {
    if (auto manager = weak.lock()) engine::Forget(manager->InitSdk(user, completion));
  });
  _retry.Start();
  Log::W("Ads Initialize error! retry", kTag);
  co_return false;
}

// Sets the initialised state, then completes the availability task. That task can complete only
// once, and a second call stops there, so the stored duration keeps its first value.
void AdsManager::ApplyAdsAvailable() {
  _initialized.Set(true);
  const int64_t now = DateTimeUtils::CurrentTimeInMillis();
  _availableAt.store(now);
  if (!_availability.TrySetResult(true)) {
    Log::D("Ads availability already set, ignoring duplicate call", kTag);
    return;
  }
  if (storage::AppProperty* store = OpenAdsStore()) {
    engine::Forget(store->SetLong(storage::PropertyKeys::AdsInitializeToAvailableDuration(), now - _initAt.load()));
  }
}

// Returns at once when ads are available already, and otherwise checks the task until the
// deadline. Throws AdsTimeoutException when the time runs out, so callers have to handle that
// besides the result.
engine::Task<bool> AdsManager::WaitAdsAvailable(std::optional<double> timeoutSeconds) {
  engine::Task<bool> available = _availability.GetTask();
  if (available.IsCompleted()) {
    Log::I("Ads availability already set, no need to wait.", kTag);
    co_return available.Result();
  }
  Log::I("Waiting for ads availability...", kTag);
  engine::Engine& engine = engine::Engine::Current();
  const double until = engine.Time().unscaledTime + timeoutSeconds.value_or(DefaultAvailabilityWaitSeconds);
  std::function<bool()> done = [available, &engine, until] {
    // The tiny margin absorbs floating-point rounding in the clock: a wait of 5 s begun at 12.5
    // ends at 17.5, and a frame at 17.4999995 already counts. The wait also ends on completion,
    // which is why the task is checked once more below.
    return available.IsCompleted() || engine.Time().unscaledTime + 1e-6 >= until;
  };
  co_await engine::WaitUntilAsync(done);
  if (!available.IsCompleted()) throw AdsTimeoutException("ads not available in time");
  co_return available.Result();
}

// --- preloads ---

engine::Task<void> AdsManager::CheckAndPreload(AdsValidator rewardedValidator, AdsValidator interstitialValidator) {
  auto self = shared_from_this();
  // Configuration and profile are taken once, before the first co_await, so every check in this
  // pass works on the same values even if new ones are published meanwhile.
  const AdsConfig config = GetAdsConfig();
  const Deployment& deployment = AppDeployment();
  const std::shared_ptr<const IAdsProfile> profile = AdsProfile();
  std::exception_ptr failure;
  try {
    if (co_await config.RewardedConfig.CanPreloadAsync(rewardedValidator)) {
      Log::D("Preload rewarded canPreload!", kTag);
      (co_await GetRewardsAds())->Preload();
    }
    // With the checker switched off, the left side is true and CanPreload isn't called, nor is the
    // validator; the unit is then preloaded whatever the configuration says. The native branch
    // below uses its switch in the same way.
    if (!deployment.ShouldPreloadInterstitialByChecker() ||
        co_await config.InterstitialConfig.CanPreload(interstitialValidator)) {
      Log::D("Preload interstitial canPreload!", kTag);
      (co_await GetInterstitialAds(AdId{profile->GetInterstitialId().value_or(AdUnitId{}),
                                        profile->GetAmazonInterstitialSlotId()}))
          ->Preload();
    }
    if (!GetSupportedAdType().count(AdType::Native)) {
      Log::D("Skip native preload: Native ad type is not supported.", kTag);
    } else if (!IsAdUnitIdConfigured(profile->GetNativeInterstitialId())) {
      // This check must come before the preload branch, which dereferences the optional id without
      // testing it again.
      Log::D("Skip native preload: NativeInterstitialId is empty.", kTag);
    } else if (!deployment.ShouldPreloadNativeInterstitialByChecker() ||
               co_await config.NativeInterstitialConfig.CanPreload()) {
      Log::D("Preload native interstitial canPreload!", kTag);
      (co_await GetNativeInterstitialAds(AdId{*profile->GetNativeInterstitialId(), std::nullopt}))->Preload();
    }
  } catch (...) {
    // One try covers all three formats, so an exception in an earlier one also ends the pass for
    // those after it.
    failure = std::current_exception();
  }
  if (failure) Log::W("CheckAndPreload error: " + MavoFoundation::MessageOf(failure), kTag);
}

// Preloads again after the network returns, by the same rules as CheckAndPreload but without
// validators, and for rewarded and interstitial units only.
engine::Task<void> AdsManager::Retry() {
  auto self = shared_from_this();
  const AdsConfig config = GetAdsConfig();
  const std::shared_ptr<const IAdsProfile> profile = AdsProfile();
  std::exception_ptr failure;
  try {
    if (co_await config.RewardedConfig.CanPreloadAsync()) (co_await GetRewardsAds())->Preload();
    if (!AppDeployment().ShouldPreloadInterstitialByChecker() || co_await config.InterstitialConfig.CanPreload()) {
      (co_await GetInterstitialAds(AdId{profile->GetInterstitialId().value_or(AdUnitId{}),
                                        profile->GetAmazonInterstitialSlotId()}))
          ->Preload();
    } else {
      Log::W("Prohibit interstitial retry! InterstitialConfig CanPreloadAsync() returned false!", kTag);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Log::W("Retry error: " + MavoFoundation::MessageOf(failure), kTag);
}

// --- units, checks, configuration ---

engine::Task<std::shared_ptr<AdsDelegate>> AdsManager::GetInterstitialAds(AdId id) {
  return Unit(_adsSdk->GetInterstitialAds(std::move(id)));
}

// Without a configured id the caller gets the shared FakeAds unit instead of null, and the engine
// isn't asked. The test looks at the current profile, not at the id passed in.
engine::Task<std::shared_ptr<AdsDelegate>> AdsManager::GetNativeInterstitialAds(AdId id) {
  if (!IsAdUnitIdConfigured(AdsProfile()->GetNativeInterstitialId())) {
    Log::W("Skip GetNativeInterstitialAds: NativeInterstitialId is empty.", kTag);
    return engine::FromResult(std::shared_ptr<AdsDelegate>(FakeAds::Instance()));
  }
  return Unit(_adsSdk->GetNativeInterstitialAds(std::move(id)));
}

engine::Task<std::shared_ptr<AdsDelegate>> AdsManager::GetRewardsAds() { return Unit(_adsSdk->GetRewardsAds()); }

engine::Task<std::shared_ptr<AdsDelegate>> AdsManager::CreateBannerAds(std::string scene,
                                                                        std::shared_ptr<AdsLifecycleObserver> observer) {
  return Unit(_adsSdk->CreateBannerAds(std::move(scene), std::move(observer)));
}

std::set<AdType> AdsManager::GetSupportedAdType() const { return _adsSdk->GetSupportedAdType(); }

// The first answer wins: a no-ads purchase, then the app's own rule, then the default check of the
// base class. An app rule that returns an empty optional has no opinion and lets the default
// decide.
AdCause AdsManager::CanShowInterstitial(const std::string& scene) {
  if (IsPurchasedNoAd()) return AdCause::PremiumNoAds;
  if (IAdsSpecDelegate* appSpec = AppAdsSpec()) {
    if (std::optional<AdCause> cause = appSpec->CanShowInterstitial(scene)) {
      Log::D("protocol.CanShowInterstitial(" + scene + ") " + AdCauseName(*cause), kTag);
      return *cause;
    }
  }
  return AdsManagerDelegate::CanShowInterstitial(scene);
}

// Same order as for interstitials, with one more step after the purchase check: without a
// configured id the answer is NotImpl, and the app's rule isn't asked.
AdCause AdsManager::CanShowNativeInterstitial(const std::string& scene) {
  if (IsPurchasedNoAd()) return AdCause::PremiumNoAds;
  if (!IsAdUnitIdConfigured(AdsProfile()->GetNativeInterstitialId())) {
    Log::D("CanShowNativeInterstitial(" + scene + ") skipped: NativeInterstitialId is empty.", kTag);
    return AdCause::NotImpl;
  }
  if (IAdsSpecDelegate* appSpec = AppAdsSpec()) {
    if (std::optional<AdCause> cause = appSpec->CanShowNativeInterstitial(scene)) {
      Log::D("protocol.CanShowNativeInterstitial(" + scene + ") " + AdCauseName(*cause), kTag);
      return *cause;
    }
  }
  return AdsManagerDelegate::CanShowNativeInterstitial(scene);
}

// Knows a single key. Any other key, and any error while reading the value, gives an empty
// optional, so a caller can't tell the two apart except by the log.
std::optional<std::string> AdsManager::GetConfig(const std::string& key) const {
  try {
    if (key != "bannerAutoDisposeInterval") return std::nullopt;
    std::string value = std::to_string(AppDeployment().AutoDisposeIntervalInMinutes());
    Log::D("GetConfig(" + key + ") = " + value, kTag);
    return value;
  } catch (...) {
    Log::W("GetConfig error: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
    return std::nullopt;
  }
}

engine::Task<std::any> AdsManager::Invoke(std::string method, std::any argument) {
  return _adsSdk->Invoke(std::move(method), std::move(argument));
}

engine::Task<std::any> AdsManager::OpenDebugger() { return _adsSdk->Invoke("openDebugger", std::any()); }

// An id made only of spaces, tabs or line breaks counts as missing, just like an empty or absent
// one; a single other character is enough to make it configured.
bool AdsManager::IsAdUnitIdConfigured(const std::optional<AdUnitId>& id) {
  return id && id->Id().find_first_not_of(" \t\r\n") != std::string::npos;
}

bool AdsManager::HasAmazonBannerAds() const { return GetAdsConfig().BannerConfig.AmazonEnable; }
bool AdsManager::HasAmazonInterstitialAds() const { return GetAdsConfig().InterstitialConfig.AmazonEnable; }
bool AdsManager::HasAmazonRewardedAds() const { return GetAdsConfig().RewardedConfig.AmazonEnable; }
bool AdsManager::HasAmazonAds() const {
  // One copy serves all three tests, so a configuration published in between can't mix old and new
  // switches. Native interstitials have no part in the answer.
  const AdsConfig config = GetAdsConfig();
  return config.BannerConfig.AmazonEnable || config.InterstitialConfig.AmazonEnable ||
         config.RewardedConfig.AmazonEnable;
}

int32_t AdsManager::FullscreenAdsMinInterval() const { return AppDeployment().FullscreenAdsMinInterval(); }

int64_t AdsManager::ElapsedSinceSdkInitInMillis() const { return RevaRuvCore::ElapsedSinceSdkInitInMillis(); }
// Counted from the manager's construction, which Prepare reaches only after the engine has been
// built, so the build time isn't included.
int64_t AdsManager::ElapsedSincePrepareInMillis() const { return DateTimeUtils::CurrentTimeInMillis() - _prepareAt; }
// Starts over with every start attempt, since InitSdk rewrites the time it counts from.
int64_t AdsManager::ElapsedSinceInitInMillis() const { return DateTimeUtils::CurrentTimeInMillis() - _initAt.load(); }

}  // namespace mavo::sdk::framework
