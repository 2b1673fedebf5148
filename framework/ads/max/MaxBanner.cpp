/*
 * Drives one banner unit through the mediation SDK. Requests go down by unit id: a load may first
 * wait for an Amazon bid, then creates and loads the SDK's banner, on which show, hide and dispose
 * act. The outcome of a load comes back later through the Handle callbacks, which keep the shared
 * state and dispatch events; revenue goes to the relay instead. A failed request reaches its
 * caller as a MaxAdsException in the task, while a failure inside a callback is caught and logged.
 */
#include "framework/ads/max/MaxBanner.h"

#include <chrono>

#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxAdsFlags.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::ads {
namespace {

using Factory = MaxAdEventBundleFactory;
constexpr const char* kTag = MaxBanner::TAG;

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

std::string Unit(const std::string& id) { return "横幅广告[" + id + "]"; }

}  // namespace

MaxBanner::MaxBanner(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                     std::shared_ptr<MaxCustomAmazon> amazon, std::shared_ptr<AdsLifecycleObserver> observer,
                     platform::adnetwork::MediationSdk& sdk, std::shared_ptr<MaxImpressionRelay> relay)
    : _adUnitId(std::move(adUnitId)),
      _adAmazonSlotId(std::move(amazonSlotId)),
      _maxCustomAmazon(std::move(amazon)),
      _reviewCreativeIdCache(MaxReviewCreativeIdCache::DefaultCapacity),
      _sdk(sdk),
      _relay(std::move(relay)),
      _binding(this, _adUnitId.Id()) {
  if (_adUnitId.Id().empty())
    throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", AdTypeName, "横幅广告单元ID不能为空");
  if (observer) AddObserver(std::move(observer));
  // Comes last, when the other members stand. A callback that arrives before a shared_ptr owns the
  // banner finds no strong reference in the binding and is dropped.
  Subscribe();
}

MaxBanner::~MaxBanner() {
  // Detaching comes before unsubscribing, so a callback the SDK still delivers in between finds no
  // unit and returns. A handler already running holds a strong reference, so this destructor
  // cannot start under it.
  _binding.Detach();
  _sdk.Unsubscribe(_subscription.exchange(0));
}

void MaxBanner::Subscribe() {
  platform::adnetwork::BannerCallbacks callbacks;
  callbacks.onLoaded = _binding.Bind(&MaxBanner::HandleLoaded);
  callbacks.onLoadFailed = _binding.Bind(&MaxBanner::HandleLoadFailed);
  callbacks.onClicked = _binding.Bind(&MaxBanner::HandleClicked);
  callbacks.onRevenuePaid = _binding.Bind(&MaxBanner::HandleRevenuePaid);
  callbacks.onExpanded = _binding.Bind(&MaxBanner::HandleExpanded);
  callbacks.onCollapsed = _binding.Bind(&MaxBanner::HandleCollapsed);
  callbacks.onReviewCreativeIdGenerated = _binding.Bind(&MaxBanner::HandleReviewCreativeIdGenerated);
  const auto subscription = _sdk.SubscribeBanner(std::move(callbacks));
  // Two loads after a dispose may race here: one subscription stays.
  platform::adnetwork::MediationSdk::Subscription none = 0;
  // An id of 0 means no subscription, as Subscribed() reads it. The exchange stores the new id
  // only while the field is still 0; the caller that comes second gives its own subscription back,
  // so events are not dispatched twice.
  if (!_subscription.compare_exchange_strong(none, subscription)) _sdk.Unsubscribe(subscription);
}

const std::map<BannerAdEvent, AdEvent>& MaxBanner::EventsMapping() const {
  // Built on first use and shared by all banners; the returned reference stays valid after a
  // banner is gone.
  static const std::map<BannerAdEvent, AdEvent> mapping{
      {BannerAdEvent::Loaded, AdEvent::AdLoaded},
      {BannerAdEvent::LoadFailed, AdEvent::AdLoadFailed},
      {BannerAdEvent::Hidden, AdEvent::AdHidden},
      {BannerAdEvent::DisplayFailed, AdEvent::AdDisplayFailed},
      {BannerAdEvent::Displayed, AdEvent::AdDisplayed},
      {BannerAdEvent::Clicked, AdEvent::AdClick},
      {BannerAdEvent::AmazonRequestCompleted, AdEvent::AdAmazonRequestCompleted},
  };
  return mapping;
}

std::string MaxBanner::Placement() const {
  std::lock_guard lock(_placementMutex);
  return _placement;
}

// --- requests ---

engine::Task<AdCause> MaxBanner::RequestLoad() {
  // The coroutine's frame holds this reference across the wait for the bid, so the members used
  // afterwards still exist even if the caller drops the banner meanwhile.
  auto keep = weak_from_this().lock();
  std::exception_ptr failure;
  try {
    _adState = AdState::Loading;
    // A disposed banner hears the SDK again from its next load.
    if (!Subscribed()) Subscribe();
    // Without an adapter or a slot the load goes straight to the SDK. An answer of false does not
    // stop it either; only an exception from the request does, and that fails the whole load.
    if (_maxCustomAmazon && _adAmazonSlotId) {
      const auto start = std::chrono::steady_clock::now();
      const bool success = co_await _maxCustomAmazon->RequestBanner(_adUnitId, _adAmazonSlotId);
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Guarded on its own, so an observer that throws on the bid event costs a log line and not
      // the load.
      try {
        HandleAmazonRequestCompleted(success, elapsed.count());
      } catch (...) {
        Log::E("处理Amazon横幅广告请求完成事件失败: " + Message(std::current_exception()), kTag);
      }
    }
    // The later calls find the banner by its unit id, so it is created first. Its settings and the
    // stopped refresh go in before LoadBanner; RequestShow is what starts the refresh.
    _sdk.CreateBanner(IdText(), platform::adnetwork::BannerPosition::BottomCenter);
    _sdk.SetBannerExtraParameter(IdText(), "adaptive_banner", "false");
    _sdk.SetBannerExtraParameter(IdText(), "allow_pause_auto_refresh_immediately", "true");
    _sdk.SetBannerBackgroundColor(IdText(), {0, 0, 0, 1});
    _sdk.StopBannerAutoRefresh(IdText());
    _sdk.LoadBanner(IdText());
    // Success says that the load was handed to the SDK, not that an ad arrived. That follows in
    // HandleLoaded or HandleLoadFailed.
    co_return AdCause::Success;
  } catch (...) {
    failure = std::current_exception();
  }
  Log::E("加载" + Unit(IdText()) + "失败: " + Message(failure), kTag);
  _adState = AdState::Failed;
  // The flag hasAmazonAds tells what the configuration says at the moment of failure, not whether
  // this unit asked for a bid.
  throw MaxAdsException::Create(MaxAdsErrorCode::LoadFailed, IdText(), AdTypeName, "加载横幅广告失败",
                                {{"adState", AdStateName(AdState::Failed)}, {"hasAmazonAds", BoolText(HasAmazonBannerAds())}},
                                failure);
}

void MaxBanner::HandleAmazonRequestCompleted(bool success, int64_t elapsedMs) {
  DispatchEvent(BannerAdEvent::AmazonRequestCompleted, Factory::BuildAmazonRequestCompleted(success, elapsedMs).ToMap());
  Log::I("Amazon" + Unit(IdText()) + "请求完成，成功: " + BoolText(success) + "，耗时: " + std::to_string(elapsedMs) + "ms",
         kTag);
}

// Runs at once on the caller's thread and returns a finished task. The two unnamed parameters have
// no effect and the state is not checked, so a show before any loaded ad is still passed to the
// SDK. A failure comes back inside the task and is not thrown.
engine::Task<AdCause> MaxBanner::RequestShow(std::string scene, bool, ObjectMap) {
  try {
    Log::D("请求展示横幅广告， scene: " + scene, kTag);
    {
      // Set before the SDK is called, so a show that fails leaves the new scene as the placement.
      std::lock_guard lock(_placementMutex);
      _placement = scene;
    }
    _sdk.ShowBanner(IdText());
    _sdk.SetBannerPlacement(IdText(), scene);
    _sdk.StartBannerAutoRefresh(IdText());
    Log::I(Unit(IdText()) + "展示成功，场景: " + scene, kTag);
    return engine::FromResult(AdCause::Success);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("展示" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<AdCause>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::ShowFailed, IdText(), AdTypeName, "展示横幅广告失败",
                                {{"scene", scene}, {"adState", AdStateName(_adState.load())}}, failure)));
  }
}

engine::Task<bool> MaxBanner::RequestHide() {
  try {
    // The refresh stops before the banner is hidden. If either call throws, the task fails and the
    // first-hide flag stays unspent, so a later hide still dispatches Hidden.
    _sdk.StopBannerAutoRefresh(IdText());
    _sdk.HideBanner(IdText());
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("隐藏" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::HideFailed, IdText(), AdTypeName, "隐藏横幅广告失败", {{"adState", AdStateName(_adState.load())}},
        failure)));
  }
  try {
    // The exchange lets one caller through even when two hides race, and spends the flag before
    // the dispatch. By now the banner is hidden, so an observer's failure is logged and the answer
    // stays true.
    if (_isFirstHidden.exchange(false)) DispatchEvent(BannerAdEvent::Hidden);
    Log::I(Unit(IdText()) + "已隐藏", kTag);
  } catch (...) {
    Log::E("处理横幅广告隐藏事件失败: " + Message(std::current_exception()), kTag);
  }
  return engine::FromResult(true);
}

engine::Task<bool> MaxBanner::RequestDispose() {
  // Taken before the reset below, so the error context shows the state the banner was in and not
  // Created.
  const AdState state = _adState.load();
  try {
    // Taking the id out leaves 0 behind, which is what makes the next RequestLoad subscribe again.
    // The binding stays attached, because the handlers bound then share its guard.
    _sdk.Unsubscribe(_subscription.exchange(0));
    _adState = AdState::Created;
    _isFirstDisplayed = true;
    _isFirstHidden = true;
    _reviewCreativeIdCache.Clear();
    _sdk.DestroyBanner(IdText());
    return engine::FromResult(true);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("释放" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::DisposeFailed, IdText(), AdTypeName, "释放横幅广告失败", {{"adState", AdStateName(state)}},
        failure)));
  }
}

// --- callbacks: the state first, then the guarded dispatch and its line ---

void MaxBanner::HandleLoaded(const std::string& unitId, const AdInfo& ad) {
  // Set before the dispatch, so an observer that asks for the state sees Loaded.
  _adState = AdState::Loaded;
  try {
    // Three ads in one banner life give Displayed, Loaded, Loaded, Loaded. The inner try keeps a
    // failure on Displayed from swallowing the Loaded that follows.
    if (_isFirstDisplayed.exchange(false)) {
      try {
        DispatchEvent(BannerAdEvent::Displayed);
        Log::I(Unit(IdText()) + "展示成功", kTag);
      } catch (...) {
        Log::E("处理横幅广告展示事件失败: " + Message(std::current_exception()), kTag);
      }
    }
    DispatchEvent(BannerAdEvent::Loaded, Factory::BuildLoaded(unitId, &ad).ToMap());
    Log::I(Unit(unitId) + "加载成功", kTag);
  } catch (...) {
    Log::E("处理横幅广告加载完成事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxBanner::HandleLoadFailed(const std::string& unitId, const ErrorInfo& error) {
  _adState = AdState::Failed;
  try {
    DispatchEvent(BannerAdEvent::LoadFailed, Factory::BuildLoadedFailed(unitId, &error).ToMap());
    Log::E(Unit(unitId) + "加载失败: " + error.message, kTag);
  } catch (...) {
    Log::E("处理横幅广告加载失败事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxBanner::HandleClicked(const std::string& unitId, const AdInfo& ad) {
  try {
    // Looks up what HandleReviewCreativeIdGenerated stored for this ad; RequestDispose empties
    // that cache, so ids do not carry over into the next life.
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(BannerAdEvent::Clicked, Factory::BuildClicked(unitId, reviewed, &ad).ToMap());
    Log::I(Unit(unitId) + "被点击", kTag);
  } catch (...) {
    Log::E("处理横幅广告点击事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxBanner::HandleReviewCreativeIdGenerated(const std::string& unitId, const std::string& reviewCreativeId,
                                                const AdInfo& ad) {
  try {
    _reviewCreativeIdCache.AddOrUpdate(&ad, reviewCreativeId);
    Log::I(Unit(unitId) + "创意ID生成: " + reviewCreativeId, kTag);
  } catch (...) {
    Log::E("处理横幅广告创意ID生成事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxBanner::HandleRevenuePaid(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    // Revenue bypasses DispatchEvent and has no entry in BannerAdEvent. The country code is read
    // from the SDK's configuration at each payment.
    _relay->Notify(Factory::BuildRevenuePaid(unitId, reviewed, &ad, _sdk.Configuration().countryCode));
    Log::I(Unit(unitId) + "收益已支付", kTag);
  } catch (...) {
    Log::E("处理横幅广告收益支付事件失败: " + Message(std::current_exception()), kTag);
  }
}

}  // namespace mavo::sdk::framework::ads
