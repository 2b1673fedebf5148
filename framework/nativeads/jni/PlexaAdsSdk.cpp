/*
 * Makes the process's one platform object on first use and forwards each static operation to it.
 * Every forwarder goes through `Api`, which first reads an atomic pointer and takes the mutex only
 * while no object is ready. The outcome of the first attempt, object or exception, stays in
 * `Holder` until the reset hook clears it. Load and show are coroutines while the others return
 * the platform's task directly, and this decides how a construction error reaches the caller.
 */
#include "framework/nativeads/jni/PlexaAdsSdk.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/core/ResetRegistry.h"
#include "framework/nativeads/jni/PlexaAdsAndroidApi.h"

namespace mavo::varozu::ads::plexaads {
namespace {

// The lazy holder: made at most once, also when several threads ask first at the same time.
struct Holder {
  // Held during construction as well, so other threads asking for the first time wait for its
  // outcome.
  std::mutex mutex;
  std::unique_ptr<IPlexaAdsPlatformApi> api;  // under mutex
  std::exception_ptr failure;                 // under mutex
  // Non-owning copy of `api` for reading without the lock; null until construction has finished.
  std::atomic<IPlexaAdsPlatformApi*> ready{nullptr};
};

Holder& GetHolder() {
  // A function-local static is initialised once, on first use and thread-safely, so it does not
  // depend on the order of static initialisers elsewhere.
  static Holder holder;
  return holder;
}

// Tests start again without a platform object (the process keeps its one otherwise).
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  Holder& holder = GetHolder();
  // Declared outside the locked block so that the old object is destroyed after the mutex is
  // released.
  std::unique_ptr<IPlexaAdsPlatformApi> api;
  {
    std::lock_guard lock(holder.mutex);
    // Sends later callers to the locked path. A reference that `Api` has already returned is not
    // protected, so no operation may be running during a reset.
    holder.ready.store(nullptr);
    // Forgetting the kept error lets the next call try construction again.
    holder.failure = nullptr;
    api = std::move(holder.api);
  }
});

}  // namespace

IPlexaAdsPlatformApi& PlexaAdsSdk::Api() {
  Holder& holder = GetHolder();
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished object.
  if (IPlexaAdsPlatformApi* api = holder.ready.load(std::memory_order_acquire)) return *api;
  std::lock_guard lock(holder.mutex);
  // Checked again under the lock: if two threads both read null above, the first makes the object
  // and the second finds it here.
  if (holder.api) return *holder.api;
  // After a failure `ready` stays null, so each later call takes the lock and ends here.
  if (holder.failure) std::rethrow_exception(holder.failure);
  try {
    holder.api = std::make_unique<PlexaAdsAndroidApi>();
  } catch (...) {
    // `holder.api` is still null at this point, because the assignment never ran. The exception is
    // kept for later callers, and the bare `throw` passes the same one to this caller.
    holder.failure = std::current_exception();
    throw;
  }
  // Published last, once the object is complete and owned by the holder.
  holder.ready.store(holder.api.get(), std::memory_order_release);
  return *holder.api;
}

engine::Task<bool> PlexaAdsSdk::Initialize(const PlexaAdsProfile& adsProfile, RelayEventListener relayEventListener,
                                           AnalyticsEventListener analyticsEventListener) {
  return Api().Initialize(adsProfile, std::move(relayEventListener), std::move(analyticsEventListener));
}

// Not a coroutine: `Api` runs during the call itself, before there is any task that could carry
// its error.
engine::Task<int64_t> PlexaAdsSdk::CreateBannerAd(std::string json) { return Api().CreateBannerAd(std::move(json)); }
engine::Task<void> PlexaAdsSdk::InitializeBannerAd(int64_t id) { return Api().InitializeBannerAd(id); }
// Here `Api` runs inside the coroutine body, so its exception goes into the task. A plain `return`
// would throw it at the call instead.
engine::Task<bool> PlexaAdsSdk::LoadBannerAd(int64_t id) { co_return co_await Api().LoadBannerAd(id); }
// The coroutine frame copies the pointer, not the request, so the caller must keep the request
// alive until the platform call has read it.
engine::Task<bool> PlexaAdsSdk::ShowBannerAd(int64_t id, const BannerShowRequest* request) {
  co_return co_await Api().ShowBannerAd(id, request);
}
// Banners are the only format with a hide operation.
engine::Task<bool> PlexaAdsSdk::HideBannerAd(int64_t id) { return Api().HideBannerAd(id); }
engine::Task<std::string> PlexaAdsSdk::GetBannerStatus(int64_t id) { return Api().GetBannerStatus(id); }
engine::Task<bool> PlexaAdsSdk::DestroyBannerAd(int64_t id) { return Api().DestroyBannerAd(id); }

engine::Task<int64_t> PlexaAdsSdk::CreateInterstitialAd(std::string json) {
  return Api().CreateInterstitialAd(std::move(json));
}
engine::Task<void> PlexaAdsSdk::InitializeInterstitialAd(int64_t id) { return Api().InitializeInterstitialAd(id); }
engine::Task<bool> PlexaAdsSdk::LoadInterstitialAd(int64_t id) { co_return co_await Api().LoadInterstitialAd(id); }
engine::Task<bool> PlexaAdsSdk::ShowInterstitialAd(int64_t id, const InterstitialShowRequest* request) {
  co_return co_await Api().ShowInterstitialAd(id, request);
}
engine::Task<std::string> PlexaAdsSdk::GetInterstitialAdStatus(int64_t id) { return Api().GetInterstitialAdStatus(id); }
engine::Task<bool> PlexaAdsSdk::DestroyInterstitialAd(int64_t id) { return Api().DestroyInterstitialAd(id); }

engine::Task<int64_t> PlexaAdsSdk::CreateNativeInterstitialAd(std::string json) {
  return Api().CreateNativeInterstitialAd(std::move(json));
}
engine::Task<void> PlexaAdsSdk::InitializeNativeInterstitialAd(int64_t id) {
  return Api().InitializeNativeInterstitialAd(id);
}
engine::Task<bool> PlexaAdsSdk::LoadNativeInterstitialAd(int64_t id) {
  co_return co_await Api().LoadNativeInterstitialAd(id);
}
// The same lifetime rule as for the banner applies: only the pointer to the request is kept.
engine::Task<bool> PlexaAdsSdk::ShowNativeInterstitialAd(int64_t id, const NativeInterstitialShowRequest* request) {
  co_return co_await Api().ShowNativeInterstitialAd(id, request);
}
engine::Task<std::string> PlexaAdsSdk::GetNativeInterstitialAdStatus(int64_t id) {
  return Api().GetNativeInterstitialAdStatus(id);
}
engine::Task<bool> PlexaAdsSdk::DestroyNativeInterstitialAd(int64_t id) { return Api().DestroyNativeInterstitialAd(id); }

engine::Task<int64_t> PlexaAdsSdk::CreateRewardedAd(std::string json) { return Api().CreateRewardedAd(std::move(json)); }
engine::Task<void> PlexaAdsSdk::InitializeRewardedAd(int64_t id) { return Api().InitializeRewardedAd(id); }
engine::Task<bool> PlexaAdsSdk::LoadRewardedAd(int64_t id) { co_return co_await Api().LoadRewardedAd(id); }
engine::Task<bool> PlexaAdsSdk::ShowRewardedAd(int64_t id, const RewardedShowRequest* request) {
  co_return co_await Api().ShowRewardedAd(id, request);
}
engine::Task<std::string> PlexaAdsSdk::GetRewardedAdStatus(int64_t id) { return Api().GetRewardedAdStatus(id); }
engine::Task<bool> PlexaAdsSdk::DestroyRewardedAd(int64_t id) { return Api().DestroyRewardedAd(id); }

// The operations from here on concern the plug-in as a whole and take no engine id. Any of them
// can still be the first call and so make the platform object.
engine::Task<void> PlexaAdsSdk::OpenDebugger(std::string platform) { return Api().OpenDebugger(std::move(platform)); }
engine::Task<void> PlexaAdsSdk::AfterAcceptPrivacy() { return Api().AfterAcceptPrivacy(); }
engine::Task<bool> PlexaAdsSdk::IsTablet() { return Api().IsTablet(); }
engine::Task<void> PlexaAdsSdk::UpdateUid2Token(std::optional<std::string> token) {
  return Api().UpdateUid2Token(std::move(token));
}
engine::Task<void> PlexaAdsSdk::UpdateOrientation(PlexaAdsOrientation orientation) {
  return Api().UpdateOrientation(orientation);
}
engine::Task<void> PlexaAdsSdk::ClearEngineCaches() { return Api().ClearEngineCaches(); }
// An absent name or map is passed on as absent; no empty text or map takes its place.
engine::Task<void> PlexaAdsSdk::AxonEventTrace(std::optional<std::string> eventName,
                                               std::optional<platform::native::NativeMap> eventParam) {
  return Api().AxonEventTrace(std::move(eventName), std::move(eventParam));
}

}  // namespace mavo::varozu::ads::plexaads
