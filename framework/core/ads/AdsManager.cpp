#include "framework/core/ads/AdsManager.h"

#include <chrono>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/ads/IAdsSpecDelegate.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

std::shared_ptr<AdsManager>& Slot() {
  static std::shared_ptr<AdsManager> manager;
  return manager;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AdsManager::Reset(); });

[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"AdsManager.Prepare", [] { return AdsManager::Prepare(); }},
    {"InitializeAds",
     [] { return AdsManager::Instance() ? AdsManager::Instance()->Initialize() : engine::CompletedTask(); }},
});

}  // namespace

AdsManager::AdsManager(std::shared_ptr<MavoAdsSdk> sdk)
    : _adsSdk(std::move(sdk)), _prepareAt(DateTimeUtils::CurrentTimeInMillis()) {}

AdsManager* AdsManager::Instance() { return Slot().get(); }

int32_t AdsManager::FullscreenAdsMinInterval() const {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  return reva ? reva->Deployment().FullscreenAdsMinInterval() : DefaultFullscreenAdsMinInterval;
}

int64_t AdsManager::ElapsedSinceSdkInitInMillis() const { return RevaRuvCore::ElapsedSinceSdkInitInMillis(); }
int64_t AdsManager::ElapsedSincePrepareInMillis() const { return DateTimeUtils::CurrentTimeInMillis() - _prepareAt; }
int64_t AdsManager::ElapsedSinceInitInMillis() const { return DateTimeUtils::CurrentTimeInMillis() - _initAt.load(); }

void AdsManager::Reset() {
  Register(nullptr);
  if (auto old = std::exchange(Slot(), nullptr)) {
    old->_networkSubscription = engine::Subscription();
    old->_retry.Dispose();
  }
}

engine::Task<void> AdsManager::Prepare() {
  try {
    RevaRuvCore* reva = RevaRuvCore::Instance();
    IAdsSpecDelegate* appSpec = reva ? reva->AdsSpecDelegate() : nullptr;
    if (!appSpec) throw std::runtime_error("no ads description");
    std::shared_ptr<MavoAdsSdk> sdk = co_await appSpec->BuildAdsSdk();
    if (!sdk) throw std::runtime_error("the ads description built no engine");
    Slot() = std::shared_ptr<AdsManager>(new AdsManager(std::move(sdk)));
    Register(Slot().get());
  } catch (...) {
    Log::E("AdsManager Prepare error: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
    throw;
  }
}

engine::Task<void> AdsManager::Initialize() {
  auto self = shared_from_this();
  RevaRuvCore* reva = RevaRuvCore::Instance();
  if (IAdsSpecDelegate* appSpec = reva ? reva->AdsSpecDelegate() : nullptr) {
    if (DeferredInitPredictor predictor = appSpec->GetDeferredInitPredictor()) {
      try {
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
    std::function<bool()> arrived = [&engine, start] {
      return AccountDataStore::Instance().User().has_value() || engine.Time().unscaledTime - start >= UserWaitSeconds;
    };
    co_await engine::WaitUntilAsync(arrived);
    user = AccountDataStore::Instance().User();
    if (!user) Log::E("User is null! timeout after " + std::to_string(UserWaitSeconds) + " s", kTag);
  }
  co_await engine::SwitchToMainThread();
  CheckAndInitSdk(user);
}

void AdsManager::CheckAndInitSdk(std::optional<MavoUser> user) {
  if (NetworkUtils::IsNetworkConnected()) {
    Log::D("Network is Connected! direct initSdk...", kTag);
    _requestedInitializeSdk = true;
    engine::Forget(InitSdk(user, "ADS Initialized"));
  }
  std::weak_ptr<AdsManager> weak = shared_from_this();
  _networkSubscription = NetworkUtils::ObservableConnectivityTrack().Subscribe([weak, user](const ConnectivityTrack& track) {
    auto self = weak.lock();
    if (!self) return;
    Log::I(std::string("AdsManager(") + (self->IsInitialized() ? "True" : "False") +
               "): Connectivity Changed! track: " + track.ToString() + " " +
               (self->_requestedInitializeSdk ? "True" : "False"),
           kTag);
    if (!self->_requestedInitializeSdk) {
      if (!IsValidNetwork(track.PrimaryNetwork())) return;
      self->_requestedInitializeSdk = true;
      engine::Forget(self->InitSdk(user ? user : AccountDataStore::Instance().User(), "Delayed ADS Initialized"));
      return;
    }
    if (!IsValidNetwork(track.PrimaryNetwork()) || IsValidNetwork(track.LastPrimaryNetwork())) {
      Log::I("Network is not valid or no change in primary network, no need to retry ads.", kTag);
    } else if (self->IsInitialized()) {
      Log::I("Connectivity Changed! retry ads!", kTag);
    }
  });
}

engine::Task<bool> AdsManager::InitSdk(std::optional<MavoUser> user, const char* completion) {
  auto self = shared_from_this();
  try {
    co_await engine::SwitchToMainThread();
    _initAt.store(DateTimeUtils::CurrentTimeInMillis());
    const bool ok = co_await _adsSdk->InitSdk(user ? user : AccountDataStore::Instance().User());
    Log::I(std::string("MAX sdk initialize result: ") + (ok ? "True" : "False"), kTag);
    if (ok) {
      _initialized.Set(true);
      Log::I(completion, kTag);
      co_return true;
    }
    std::weak_ptr<AdsManager> weak = self;
    std::string text = completion;
    _retry = UniTimer::Delayed(std::chrono::seconds(RetrySeconds), [weak, user, text] {
      if (auto manager = weak.lock()) engine::Forget(manager->InitSdk(user, "ADS Initialized"));
    });
    _retry.Start();
    Log::W("Ads Initialize error! retry", kTag);
  } catch (...) {
    Log::W("Ads initialization error: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
  }
  co_return false;
}

}  // namespace mavo::sdk::framework
