/*
 * Drives a banner that the SDK addresses by unit id: a load creates and configures it, show and
 * hide switch its visibility together with its auto refresh, and dispose destroys it. Results of a
 * load come back through the callbacks bound in Subscribe, which a load renews after a dispose.
 * Displayed and Hidden events are not taken from SDK callbacks: the first successful load and the
 * first hide produce them, each guarded by an atomic flag that dispose sets again. State, scene
 * and creative id cache come from the shared base.
 */
#include "framework/ads/max/MaxBanner.h"

#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxAdsFlags.h"
#include "framework/ads/max/MaxCallbackRouter.h"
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

// The base keeps a reference to these traits, not a copy, so they need static storage that
// outlives the banners.
const MaxUnitTraits kTraits{MaxBanner::TAG, MaxBanner::AdTypeName, "横幅广告", platform::adnetwork::AdFormat::Banner,
                            &MaxCustomAmazon::RequestBanner, &HasAmazonBannerAds};

}  // namespace

MaxBanner::MaxBanner(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                     std::shared_ptr<MaxCustomAmazon> amazon, std::shared_ptr<AdsLifecycleObserver> observer,
                     platform::adnetwork::MediationSdk& sdk, std::shared_ptr<MaxImpressionRelay> relay)
    : MaxAdUnit(kTraits, std::move(adUnitId), std::move(amazonSlotId), std::move(amazon), sdk, std::move(relay)) {
  // Checked before Subscribe, so a banner refused for its empty id has registered nothing with the
  // router.
  if (IdText().empty())
    throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", AdTypeName, "横幅广告单元ID不能为空");
  // Added ahead of Subscribe, so that the first callback already finds the observer.
  if (observer) AddObserver(std::move(observer));
  Subscribe();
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
  // Two loads after a dispose may race here: one subscription stays.
  KeepSubscription(MaxCallbackRouter::SubscribeBanner(_sdk, IdText(), std::move(callbacks)));
}

const std::map<BannerAdEvent, AdEvent>& MaxBanner::EventsMapping() const {
  // Built once, on the first call, and shared by all banners; the returned reference stays valid
  // after the call.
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

// --- requests ---

engine::Task<AdCause> MaxBanner::RequestLoad() {
  // Keeps the banner alive while the bid is pending, when the caller may already have released it.
  auto keep = weak_from_this().lock();
  std::exception_ptr failure;
  try {
    // The earlier state is not checked, unlike in the full-screen units: a banner that is Loading
    // or Loaded loads again.
    _adState = AdState::Loading;
    // A disposed banner hears the SDK again from its next load.
    if (!Subscribed()) Subscribe();
    if (Bids()) co_await Bid();
    // Comes first, as the calls below configure the banner that this id names.
    _sdk.CreateBanner(IdText(), platform::adnetwork::BannerPosition::BottomCenter);
    _sdk.SetBannerExtraParameter(IdText(), "adaptive_banner", "false");
    // Set before the stop below, the call it applies to.
    _sdk.SetBannerExtraParameter(IdText(), "allow_pause_auto_refresh_immediately", "true");
    _sdk.SetBannerBackgroundColor(IdText(), {0, 0, 0, 1});
    // Refreshing stays off until RequestShow starts it, so a banner that has loaded but is not
    // shown does not keep fetching ads.
    _sdk.StopBannerAutoRefresh(IdText());
    _sdk.LoadBanner(IdText());
    co_return AdCause::Success;
  } catch (...) {
    failure = std::current_exception();
  }
  FailLoad(failure);
}

// Replaces the base's line with one that also gives result and duration: true and 350 end in "成功:
// True，耗时: 350ms".
void MaxBanner::HandleAmazonRequestCompleted(bool success, int64_t elapsedMs) {
  DispatchEvent(BannerAdEvent::AmazonRequestCompleted, Factory::BuildAmazonRequestCompleted(success, elapsedMs).ToMap());
  Line(2, [&] {
    return "Amazon" + Unit(IdText()) + "请求完成，成功: " + BoolText(success) + "，耗时: " + std::to_string(elapsedMs) + "ms";
  });
}

// The two unnamed parameters are ignored, and the state is not consulted, so a show may come
// before the load has been answered. No Displayed event is sent here; HandleLoaded does that.
engine::Task<AdCause> MaxBanner::RequestShow(std::string scene, bool, ObjectMap) {
  try {
    Line(1, [&] { return "请求展示横幅广告， scene: " + scene; });
    SetPlacement(scene);
    _sdk.ShowBanner(IdText());
    _sdk.SetBannerPlacement(IdText(), scene);
    _sdk.StartBannerAutoRefresh(IdText());
    Line(2, [&] { return Unit(IdText()) + "展示成功，场景: " + scene; });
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
    // Refreshing ends before the banner disappears, so a hidden one does not go on requesting ads.
    _sdk.StopBannerAutoRefresh(IdText());
    _sdk.HideBanner(IdText());
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("隐藏" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::HideFailed, IdText(), AdTypeName, "隐藏横幅广告失败", {{"adState", AdStateName(_adState.load())}},
        failure)));
  }
  // A second guard of its own: the banner is hidden by now, so an observer that throws is logged
  // and the result is still true.
  try {
    // exchange returns the old value, so the first hide sends the event and later ones do not,
    // until a dispose sets the flag again. The flag is spent before the dispatch, so a failed
    // event is not repeated.
    if (_isFirstHidden.exchange(false)) DispatchEvent(BannerAdEvent::Hidden);
    Line(2, [&] { return Unit(IdText()) + "已隐藏"; });
  } catch (...) {
    LogHandlerFailure("隐藏");
  }
  return engine::FromResult(true);
}

engine::Task<bool> MaxBanner::RequestDispose() {
  // Read before the reset below, so that a failure reports the state the banner was in, not
  // Created.
  const AdState state = _adState.load();
  try {
    DropSubscription();
    _adState = AdState::Created;
    _isFirstDisplayed = true;
    _isFirstHidden = true;
    _reviewCreativeIdCache.Clear();
    // Runs last: if it throws, the subscription, state, flags and cache have already been reset,
    // and the caller gets DisposeFailed.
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
  _adState = AdState::Loaded;
  try {
    // Displayed is sent ahead of the first Loaded after construction or a dispose; three loads in
    // a row give Displayed, Loaded, Loaded, Loaded. The inner guard keeps a failure of Displayed
    // from costing the Loaded event.
    if (_isFirstDisplayed.exchange(false)) {
      try {
        DispatchEvent(BannerAdEvent::Displayed);
        Line(2, [&] { return Unit(IdText()) + "展示成功"; });
      } catch (...) {
        LogHandlerFailure("展示");
      }
    }
    DispatchEvent(BannerAdEvent::Loaded, Factory::BuildLoaded(unitId, &ad).ToMap());
    Line(2, [&] { return Unit(unitId) + "加载成功"; });
  } catch (...) {
    LogHandlerFailure("加载完成");
  }
}

void MaxBanner::HandleReviewCreativeIdGenerated(const std::string& unitId, const std::string& reviewCreativeId,
                                                const AdInfo& ad) {
  try {
    // HandleClicked and HandleRevenuePaid later look the id up by the same ad.
    _reviewCreativeIdCache.AddOrUpdate(&ad, reviewCreativeId);
    Line(2, [&] { return Unit(unitId) + "创意ID生成: " + reviewCreativeId; });
  } catch (...) {
    LogHandlerFailure("创意ID生成");
  }
}

}  // namespace mavo::sdk::framework::ads
