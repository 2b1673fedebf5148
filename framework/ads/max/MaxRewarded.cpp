/*
 * Runs one rewarded ad unit from load to reward, as an atomic state moved by requests on one side
 * and SDK callbacks on the other. RequestLoad takes the state to Loading, and the callbacks take
 * it on to Loaded or Failed, then back to Created once the ad is hidden. RequestShow needs a
 * loaded ad and leaves its scene for the displayed and rewarded bundles. Observers hear of events
 * through DispatchEvent, while paid revenue goes to the relay instead. Review creative ids are
 * cached as they arrive and looked up by the later callbacks.
 */
#include "framework/ads/max/MaxRewarded.h"

#include <chrono>
#include <stdexcept>

#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxAdsFlags.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdFormat;
using Factory = MaxAdEventBundleFactory;
constexpr const char* kTag = MaxRewarded::TAG;

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

std::string Unit(const std::string& id) { return "激励广告[" + id + "]"; }

}  // namespace

MaxRewarded::MaxRewarded(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                         std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
                         std::shared_ptr<MaxImpressionRelay> relay)
    : _adUnitId(std::move(adUnitId)),
      _adAmazonSlotId(std::move(amazonSlotId)),
      _maxCustomAmazon(std::move(amazon)),
      _reviewCreativeIdCache(MaxReviewCreativeIdCache::DefaultCapacity),
      _sdk(sdk),
      _relay(std::move(relay)),
      _binding(this, _adUnitId.Id()) {
  // Raises before Subscribe: a constructor that throws gets no destructor call, so a subscription
  // made earlier would never be given back.
  if (_adUnitId.Id().empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'adUnitId')");
  // The handlers are bound through _binding rather than to the bare object, so the destructor can
  // detach them all at once.
  platform::adnetwork::FullscreenCallbacks callbacks;
  callbacks.onLoaded = _binding.Bind(&MaxRewarded::HandleLoaded);
  callbacks.onLoadFailed = _binding.Bind(&MaxRewarded::HandleLoadFailed);
  callbacks.onDisplayed = _binding.Bind(&MaxRewarded::HandleDisplayed);
  callbacks.onDisplayFailed = _binding.Bind(&MaxRewarded::HandleDisplayFailed);
  callbacks.onClicked = _binding.Bind(&MaxRewarded::HandleClicked);
  callbacks.onHidden = _binding.Bind(&MaxRewarded::HandleHidden);
  callbacks.onReviewCreativeIdGenerated = _binding.Bind(&MaxRewarded::HandleReviewCreativeIdGenerated);
  callbacks.onRevenuePaid = _binding.Bind(&MaxRewarded::HandleRevenuePaid);
  callbacks.onReceivedReward = _binding.Bind(&MaxRewarded::HandleReceivedReward);
  // Subscribing comes last because callbacks arrive on the SDK's thread and need the members
  // already built.
  _subscription = _sdk.Subscribe(AdFormat::Rewarded, std::move(callbacks));
}

// Detaches the handlers before unsubscribing, so the binding is cut while the members still exist.
// The swap with 0 hands a subscription out once: after a successful RequestDispose this passes 0.
MaxRewarded::~MaxRewarded() {
  _binding.Detach();
  _sdk.Unsubscribe(_subscription.exchange(0));
}

// Built on the first call and kept for the process, so the returned reference stays valid. Revenue
// and review creative ids have no entry because they are not dispatched as events.
const std::map<RewardedAdEvent, AdEvent>& MaxRewarded::EventsMapping() const {
  static const std::map<RewardedAdEvent, AdEvent> mapping{
      {RewardedAdEvent::Loaded, AdEvent::AdLoaded},
      {RewardedAdEvent::LoadFailed, AdEvent::AdLoadFailed},
      {RewardedAdEvent::DisplayFailed, AdEvent::AdDisplayFailed},
      {RewardedAdEvent::Displayed, AdEvent::AdDisplayed},
      {RewardedAdEvent::Clicked, AdEvent::AdClick},
      {RewardedAdEvent::Hidden, AdEvent::AdHidden},
      {RewardedAdEvent::UserRewarded, AdEvent::AdRewarded},
      {RewardedAdEvent::AmazonRequestCompleted, AdEvent::AdAmazonRequestCompleted},
  };
  return mapping;
}

// Returns a copy made under the lock, since a callback may read the scene while RequestShow
// replaces it.
std::string MaxRewarded::Placement() const {
  std::lock_guard lock(_placementMutex);
  return _placement;
}

// --- requests ---

engine::Task<AdCause> MaxRewarded::RequestLoad() {
  // Keeps the unit alive while the coroutine is suspended on the Amazon request. Going through the
  // weak pointer yields null, not an exception, when no shared_ptr owns the unit.
  auto keep = weak_from_this().lock();
  // Two loads that race: one moves the state to Loading, the other finds it so.
  AdState current = _adState.load();
  // A failed exchange, which the weak form may also report without cause, reloads `current`, so
  // each round checks the fresh state. Created and Failed pass on to Loading; Loading and Loaded
  // answer Ignore.
  do {
    if (current == AdState::Loading || current == AdState::Loaded) {
      Log::W(Unit(IdText()) + "已在加载中或已加载完成", kTag);
      co_return AdCause::Ignore;
    }
  } while (!_adState.compare_exchange_weak(current, AdState::Loading));
  std::exception_ptr failure;
  try {
    // The bid request needs both the adapter and a slot, and the SDK load waits for its answer. A
    // `false` answer still goes on to the load, but an exception from the request ends in
    // LoadFailed below.
    if (_maxCustomAmazon && _adAmazonSlotId) {
      const auto start = std::chrono::steady_clock::now();
      const bool success = co_await _maxCustomAmazon->RequestRewardedVideo(_adUnitId, _adAmazonSlotId);
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Guarded on its own so that an error while telling the observers does not stop the ad load.
      try {
        HandleAmazonRequestCompleted(success, elapsed.count());
      } catch (...) {
        Log::E("处理Amazon激励广告请求完成事件失败: " + Message(std::current_exception()), kTag);
      }
    }
    _sdk.Load(AdFormat::Rewarded, IdText());
    // Success means only that the load was handed to the SDK; HandleLoaded or HandleLoadFailed
    // brings the outcome.
    co_return AdCause::Success;
  } catch (...) {
    failure = std::current_exception();
  }
  Log::E("加载" + Unit(IdText()) + "失败: " + Message(failure), kTag);
  // Leaving Loading matters here: otherwise every later RequestLoad would answer Ignore.
  _adState = AdState::Failed;
  throw MaxAdsException::Create(MaxAdsErrorCode::LoadFailed, IdText(), AdTypeName, "加载激励广告失败",
                                {{"adState", AdStateName(AdState::Failed)}, {"hasAmazonAds", BoolText(HasAmazonRewardedAds())}},
                                failure);
}

void MaxRewarded::HandleAmazonRequestCompleted(bool success, int64_t elapsedMs) {
  DispatchEvent(RewardedAdEvent::AmazonRequestCompleted, Factory::BuildAmazonRequestCompleted(success, elapsedMs).ToMap());
  Log::I("Amazon" + Unit(IdText()) + "请求完成", kTag);
}

// Not a coroutine: it runs at once and returns a finished task, with a failed show carried inside
// the task as ShowFailed. Success means the SDK accepted the call; the state stays Loaded until
// the ad is hidden or fails to display.
engine::Task<AdCause> MaxRewarded::RequestShow(std::string scene, bool, ObjectMap) {
  AdState state = _adState.load();
  try {
    if (state != AdState::Loaded) {
      // The state can lag behind the SDK (a load answered while the state was reset): trust the SDK.
      if (!_sdk.IsReady(AdFormat::Rewarded, IdText())) {
        Log::E(Unit(IdText()) + "未加载完成，无法展示", kTag);
        return engine::FromResult(AdCause::NotReady);
      }
      Log::W("激励广告状态异常，尝试修正为已加载完成状态", kTag);
      // Updates the local copy too, so a failure further down reports the repaired state.
      _adState = state = AdState::Loaded;
    }
    Log::D("请求展示激励广告， scene: " + scene, kTag);
    {
      // The scene is stored before Show so that the displayed callback finds it. The lock ends
      // with this block because that callback takes the same mutex, which is not recursive, and
      // would deadlock if it ran inside Show.
      std::lock_guard lock(_placementMutex);
      _placement = scene;
    }
    _sdk.Show(AdFormat::Rewarded, IdText(), scene, {});
    return engine::FromResult(AdCause::Success);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("展示" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<AdCause>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::ShowFailed, IdText(), AdTypeName, "展示激励广告失败",
                                {{"scene", scene}, {"adState", AdStateName(state)}}, failure)));
  }
}

engine::Task<bool> MaxRewarded::RequestHide() {
  return engine::FromException<bool>(std::make_exception_ptr(
      MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, IdText(), AdTypeName, "激励广告不支持手动隐藏")));
}

// Releases only a Loaded unit. Any other state answers false and leaves the subscription, cache
// and state untouched.
engine::Task<bool> MaxRewarded::RequestDispose() {
  const AdState state = _adState.load();
  if (state != AdState::Loaded) {
    Log::W(Unit(IdText()) + "未加载完成就被释放", kTag);
    return engine::FromResult(false);
  }
  try {
    // Unsubscribes first, so the SDK is told to stop reporting before the cache and state are
    // reset.
    _sdk.Unsubscribe(_subscription.exchange(0));
    _reviewCreativeIdCache.Clear();
    _adState = AdState::Created;
    return engine::FromResult(true);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("释放" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::Internal, IdText(), AdTypeName, "释放激励广告失败", {{"adState", AdStateName(state)}}, failure)));
  }
}

engine::Task<AdState> MaxRewarded::RefreshState() {
  const AdState stored = _adState.load();
  AdState next = stored;
  try {
    const bool ready = _sdk.IsReady(AdFormat::Rewarded, IdText());
    // A ready ad means Loaded whatever was stored. Without one, only Loaded falls back, to
    // Created; Loading stays Loading and Failed stays Failed.
    next = ready ? AdState::Loaded : stored == AdState::Loaded ? AdState::Created : stored;
    _adState = next;
    // Observers hear every refresh, also one that changed nothing (the keeper reloads from it).
    AdsBundle bundle = MakeBundle({{"state", AdsBundle::EnumValue(next)}});
    OnRefreshState(bundle);
    return engine::FromResult(next);
  } catch (...) {
    Log::W("MaxRewarded refreshState error: " + MavoFoundation::MessageOf(std::current_exception()), "Ads");
    // An error is answered as Unknown, which is never stored in _adState.
    return engine::FromResult(AdState::Unknown);
  }
}

// Resetting is just a refresh: its result is not looked at, so the answer is Success even when the
// refresh gave Unknown.
engine::Task<AdCause> MaxRewarded::RequestReset() {
  auto keep = weak_from_this().lock();
  co_await RefreshState();
  co_return AdCause::Success;
}

// --- callbacks: the state first, then the guarded dispatch and its line ---

void MaxRewarded::HandleLoaded(const std::string& unitId, const AdInfo& ad) {
  // Set before the dispatch, so an observer that shows the ad straight from this event finds it
  // Loaded.
  _adState = AdState::Loaded;
  try {
    DispatchEvent(RewardedAdEvent::Loaded, Factory::BuildLoaded(unitId, &ad).ToMap());
    Log::I(Unit(unitId) + "加载成功", kTag);
  } catch (...) {
    Log::E("处理激励广告加载完成事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleLoadFailed(const std::string& unitId, const ErrorInfo& error) {
  // Failed lets the next RequestLoad through.
  _adState = AdState::Failed;
  try {
    DispatchEvent(RewardedAdEvent::LoadFailed, Factory::BuildLoadedFailed(unitId, &error).ToMap());
    Log::E(Unit(unitId) + "加载失败: " + error.message, kTag);
  } catch (...) {
    Log::E("处理激励广告加载失败事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleDisplayed(const std::string& unitId, const AdInfo& ad) {
  // The state is left alone while the ad is on screen. As in the other callbacks, exceptions end
  // in the log and do not travel back into the SDK.
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(RewardedAdEvent::Displayed, Factory::BuildDisplayed(unitId, reviewed, &ad, Placement()).ToMap());
    Log::I(Unit(unitId) + "展示成功", kTag);
  } catch (...) {
    Log::E("处理激励广告展示事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleDisplayFailed(const std::string& unitId, const ErrorInfo& error, const AdInfo& ad) {
  _adState = AdState::Failed;
  try {
    DispatchEvent(RewardedAdEvent::DisplayFailed, Factory::BuildDisplayedFailed(unitId, &error, &ad).ToMap());
    Log::E(Unit(unitId) + "展示失败: " + error.message, kTag);
  } catch (...) {
    Log::E("处理激励广告展示失败事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleClicked(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(RewardedAdEvent::Clicked, Factory::BuildClicked(unitId, reviewed, &ad).ToMap());
    Log::I(Unit(unitId) + "被点击", kTag);
  } catch (...) {
    Log::E("处理激励广告点击事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleHidden(const std::string& unitId, const AdInfo&) {
  // The shown ad is used up; Created makes the unit ready for a new load.
  _adState = AdState::Created;
  try {
    DispatchEvent(RewardedAdEvent::Hidden);
    Log::I(Unit(unitId) + "已隐藏", kTag);
  } catch (...) {
    Log::E("处理激励广告隐藏事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleReviewCreativeIdGenerated(const std::string&, const std::string& reviewCreativeId,
                                                  const AdInfo& ad) {
  // An empty id makes AddOrUpdate raise, which ends here as a log line with nothing stored.
  try {
    _reviewCreativeIdCache.AddOrUpdate(&ad, reviewCreativeId);
  } catch (...) {
    Log::E("处理激励广告创意ID生成事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxRewarded::HandleRevenuePaid(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    // The country code is read from the SDK's configuration at each payment, not kept from
    // construction.
    _relay->Notify(Factory::BuildRevenuePaid(unitId, reviewed, &ad, _sdk.Configuration().countryCode));
    Log::I(Unit(unitId) + "收益已支付", kTag);
  } catch (...) {
    Log::E("处理激励广告收益支付事件失败: " + Message(std::current_exception()), kTag);
  }
}

// The reward's label and amount stay the SDK's: the framework learns of a reward from the event alone.
void MaxRewarded::HandleReceivedReward(const std::string& unitId, const Reward&, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(RewardedAdEvent::UserRewarded, Factory::BuildRewarded(unitId, reviewed, &ad, Placement()).ToMap());
    Log::I(Unit(unitId) + "奖励已发放", kTag);
  } catch (...) {
    Log::E("处理激励广告奖励事件失败: " + Message(std::current_exception()), kTag);
  }
}

}  // namespace mavo::sdk::framework::ads
