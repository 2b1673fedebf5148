/*
 * Drives one interstitial unit as a small state machine shared by the framework's requests and the
 * SDK's callbacks. RequestLoad claims the Loading state, asks for an Amazon bid if one is
 * configured and hands over to the SDK; HandleLoaded or HandleLoadFailed then settles the state.
 * RequestShow needs Loaded, and HandleHidden brings the unit back to Created for the next load.
 * Review creative ids arrive in a callback of their own and are cached, so that the display, click
 * and revenue bundles can carry them.
 */
#include "framework/ads/max/MaxInterstitial.h"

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
constexpr const char* kTag = MaxInterstitial::TAG;

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

std::string Unit(const std::string& id) { return "插屏广告[" + id + "]"; }

}  // namespace

MaxInterstitial::MaxInterstitial(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                                 std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
                                 std::shared_ptr<MaxImpressionRelay> relay)
    : _adUnitId(std::move(adUnitId)),
      _adAmazonSlotId(std::move(amazonSlotId)),
      _maxCustomAmazon(std::move(amazon)),
      _reviewCreativeIdCache(MaxReviewCreativeIdCache::DefaultCapacity),
      _sdk(sdk),
      _relay(std::move(relay)),
      _binding(this, _adUnitId.Id()) {
  // This runs before Subscribe, so a refused unit never registers with the SDK.
  if (_adUnitId.Id().empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'adUnitId')");
  platform::adnetwork::FullscreenCallbacks callbacks;
  callbacks.onLoaded = _binding.Bind(&MaxInterstitial::HandleLoaded);
  callbacks.onLoadFailed = _binding.Bind(&MaxInterstitial::HandleLoadFailed);
  callbacks.onDisplayed = _binding.Bind(&MaxInterstitial::HandleDisplayed);
  callbacks.onDisplayFailed = _binding.Bind(&MaxInterstitial::HandleDisplayFailed);
  callbacks.onClicked = _binding.Bind(&MaxInterstitial::HandleClicked);
  callbacks.onHidden = _binding.Bind(&MaxInterstitial::HandleHidden);
  callbacks.onReviewCreativeIdGenerated = _binding.Bind(&MaxInterstitial::HandleReviewCreativeIdGenerated);
  callbacks.onRevenuePaid = _binding.Bind(&MaxInterstitial::HandleRevenuePaid);
  // Subscribing comes last, when all handlers are bound. The token is kept for RequestDispose or
  // the destructor to give back.
  _subscription = _sdk.Subscribe(AdFormat::Interstitial, std::move(callbacks));
}

MaxInterstitial::~MaxInterstitial() {
  // The binding is detached before any member is destroyed, since its handlers point at this
  // object. exchange(0) hands a token out once: after a successful RequestDispose the destructor
  // finds 0 here.
  _binding.Detach();
  _sdk.Unsubscribe(_subscription.exchange(0));
}

const std::map<InterstitialAdEvent, AdEvent>& MaxInterstitial::EventsMapping() const {
  // Built on the first call and shared by all units, so the returned reference stays valid after a
  // unit is gone.
  static const std::map<InterstitialAdEvent, AdEvent> mapping{
      {InterstitialAdEvent::Loaded, AdEvent::AdLoaded},
      {InterstitialAdEvent::LoadFailed, AdEvent::AdLoadFailed},
      {InterstitialAdEvent::DisplayFailed, AdEvent::AdDisplayFailed},
      {InterstitialAdEvent::Displayed, AdEvent::AdDisplayed},
      {InterstitialAdEvent::Clicked, AdEvent::AdClick},
      {InterstitialAdEvent::Hidden, AdEvent::AdHidden},
      {InterstitialAdEvent::AmazonRequestCompleted, AdEvent::AdAmazonRequestCompleted},
  };
  return mapping;
}

std::string MaxInterstitial::Placement() const {
  std::lock_guard lock(_placementMutex);
  return _placement;
}

// --- requests ---

engine::Task<AdCause> MaxInterstitial::RequestLoad() {
  // Held in the coroutine frame so that the unit outlives the wait for Amazon even if its owner
  // lets go; null when no shared_ptr owns the unit.
  auto keep = weak_from_this().lock();
  // Two loads that race: one moves the state to Loading, the other finds it so.
  AdState current = _adState.load();
  // A failed exchange reloads current, so the test runs again on the fresh state. With two loads
  // from Created, the first swaps in Loading; the second fails its exchange, reads Loading and
  // returns Ignore. A spurious failure only costs another turn.
  do {
    if (current == AdState::Loading || current == AdState::Loaded) {
      Log::W(Unit(IdText()) + "已在加载中或已加载完成", kTag);
      co_return AdCause::Ignore;
    }
  } while (!_adState.compare_exchange_weak(current, AdState::Loading));
  std::exception_ptr failure;
  try {
    // The bid needs both the adapter and a slot id, and is awaited before the SDK load. A false
    // answer is reported as an event and the load goes on; an exception from the request fails the
    // load.
    if (_maxCustomAmazon && _adAmazonSlotId) {
      const auto start = std::chrono::steady_clock::now();
      const bool success = co_await _maxCustomAmazon->RequestInterstitial(_adUnitId, _adAmazonSlotId);
      // The steady clock keeps the figure right when the wall clock is changed; fractions are cut,
      // so 12.9 ms is reported as 12.
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Guarded on its own, so that a failure while reporting the bid does not stop the load.
      try {
        HandleAmazonRequestCompleted(success, elapsed.count());
      } catch (...) {
        Log::E("处理Amazon插屏广告请求完成事件失败: " + Message(std::current_exception()), kTag);
      }
    }
    _sdk.Load(AdFormat::Interstitial, IdText());
    // Success means the SDK took the request, not that an ad is there. The state stays Loading
    // until a callback changes it.
    co_return AdCause::Success;
  } catch (...) {
    failure = std::current_exception();
  }
  Log::E("加载" + Unit(IdText()) + "失败: " + Message(failure), kTag);
  // Failed is a state the loop above lets through, so the caller can load again after this
  // exception.
  _adState = AdState::Failed;
  throw MaxAdsException::Create(MaxAdsErrorCode::LoadFailed, IdText(), AdTypeName, "加载插屏广告失败",
                                {{"adState", AdStateName(AdState::Failed)}, {"hasAmazonAds", BoolText(HasAmazonInterstitialAds())}},
                                failure);
}

void MaxInterstitial::HandleAmazonRequestCompleted(bool success, int64_t elapsedMs) {
  DispatchEvent(InterstitialAdEvent::AmazonRequestCompleted,
                Factory::BuildAmazonRequestCompleted(success, elapsedMs).ToMap());
  Log::I("Amazon" + Unit(IdText()) + "请求完成", kTag);
}

// Not a coroutine: the outcome is already in the returned task, and a failure of the SDK call is
// met on awaiting it. The flag and the parameter map are ignored. The state is left alone here;
// HandleHidden or HandleDisplayFailed moves it.
engine::Task<AdCause> MaxInterstitial::RequestShow(std::string scene, bool, ObjectMap) {
  const AdState state = _adState.load();
  if (state != AdState::Loaded) {
    Log::E(Unit(IdText()) + "未加载完成，无法展示", kTag);
    return engine::FromResult(AdCause::NotReady);
  }
  try {
    Log::D("请求展示插屏广告， scene: " + scene, kTag);
    {
      // Stored before Show because HandleDisplayed puts it in its bundle. The lock ends before the
      // call, so a callback made from inside Show can read Placement() without a deadlock.
      std::lock_guard lock(_placementMutex);
      _placement = scene;
    }
    _sdk.Show(AdFormat::Interstitial, IdText(), scene, {});
    return engine::FromResult(AdCause::Success);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("展示" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<AdCause>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::ShowFailed, IdText(), AdTypeName, "展示插屏广告失败",
                                {{"scene", scene}, {"adState", AdStateName(state)}}, failure)));
  }
}

// Hiding by hand has no success path: the returned task carries HideFailed and the state is
// untouched.
engine::Task<bool> MaxInterstitial::RequestHide() {
  return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
      MaxAdsErrorCode::HideFailed, IdText(), AdTypeName, "插屏广告不支持手动隐藏", {{"operation", "hide"}})));
}

engine::Task<bool> MaxInterstitial::RequestDispose() {
  const AdState state = _adState.load();
  // Only a loaded unit is released. In other states the answer is false, and the subscription and
  // cache stay.
  if (state != AdState::Loaded) {
    Log::W(Unit(IdText()) + "未加载完成就被释放", kTag);
    return engine::FromResult(false);
  }
  try {
    _sdk.Unsubscribe(_subscription.exchange(0));
    _reviewCreativeIdCache.Clear();
    // Set last, so an exception from the two steps above leaves the state as it was.
    _adState = AdState::Created;
    return engine::FromResult(true);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("释放" + Unit(IdText()) + "失败: " + Message(failure), kTag);
    return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::Internal, IdText(), AdTypeName, "释放插屏广告失败", {{"adState", AdStateName(state)}}, failure)));
  }
}

engine::Task<AdState> MaxInterstitial::RefreshState() {
  const AdState stored = _adState.load();
  try {
    const bool ready = _sdk.IsReady(AdFormat::Interstitial, IdText());
    // The SDK's answer wins when it is ready. When it is not, only Loaded is taken back, to
    // Created; Loading and Failed stay, so a running load is not forgotten.
    const AdState next = ready ? AdState::Loaded : stored == AdState::Loaded ? AdState::Created : stored;
    _adState = next;
    return engine::FromResult(next);
  } catch (...) {
    Log::W("MaxInterstitial refreshState error: " + MavoFoundation::MessageOf(std::current_exception()), "Ads");
    // Unknown is only returned, not stored, so GetState still gives the earlier state.
    return engine::FromResult(AdState::Unknown);
  }
}

engine::Task<AdCause> MaxInterstitial::RequestReset() {
  auto keep = weak_from_this().lock();
  // A reset drops nothing: it only brings the state in line with the SDK, and answers Success
  // whatever state comes out.
  co_await RefreshState();
  Log::D("MaxInterstitial reset complete!! ", kTag);
  co_return AdCause::Success;
}

// --- callbacks: the state first, then the guarded dispatch and its line ---

void MaxInterstitial::HandleLoaded(const std::string& unitId, const AdInfo& ad) {
  // Outside the guard, so a failing observer cannot leave the unit in Loading, where each further
  // load would be ignored.
  _adState = AdState::Loaded;
  try {
    DispatchEvent(InterstitialAdEvent::Loaded, Factory::BuildLoaded(unitId, &ad).ToMap());
    Log::I(Unit(unitId) + "加载成功", kTag);
  } catch (...) {
    Log::E("处理插屏广告加载完成事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleLoadFailed(const std::string& unitId, const ErrorInfo& error) {
  _adState = AdState::Failed;
  try {
    DispatchEvent(InterstitialAdEvent::LoadFailed, Factory::BuildLoadedFailed(unitId, &error).ToMap());
    Log::E(Unit(unitId) + "加载失败: " + error.message, kTag);
  } catch (...) {
    Log::E("处理插屏广告加载失败事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleDisplayed(const std::string& unitId, const AdInfo& ad) {
  try {
    // Looks up what HandleReviewCreativeIdGenerated stored for this ad. The state stays Loaded
    // while the ad is on screen.
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(InterstitialAdEvent::Displayed, Factory::BuildDisplayed(unitId, reviewed, &ad, Placement()).ToMap());
    Log::I(Unit(unitId) + "展示成功", kTag);
  } catch (...) {
    Log::E("处理插屏广告展示事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleDisplayFailed(const std::string& unitId, const ErrorInfo& error, const AdInfo& ad) {
  // From here RequestShow answers NotReady until a new load succeeds.
  _adState = AdState::Failed;
  try {
    DispatchEvent(InterstitialAdEvent::DisplayFailed, Factory::BuildDisplayedFailed(unitId, &error, &ad).ToMap());
    Log::E(Unit(unitId) + "展示失败: " + error.message, kTag);
  } catch (...) {
    Log::E("处理插屏广告展示失败事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleClicked(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(InterstitialAdEvent::Clicked, Factory::BuildClicked(unitId, reviewed, &ad).ToMap());
    Log::I(Unit(unitId) + "被点击", kTag);
  } catch (...) {
    Log::E("处理插屏广告点击事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleHidden(const std::string& unitId, const AdInfo&) {
  // The ad is used up: Created makes RequestShow refuse and lets RequestLoad start again. The
  // event goes out without a bundle.
  _adState = AdState::Created;
  try {
    DispatchEvent(InterstitialAdEvent::Hidden);
    Log::I(Unit(unitId) + "已隐藏", kTag);
  } catch (...) {
    Log::E("处理插屏广告隐藏事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleReviewCreativeIdGenerated(const std::string&, const std::string& reviewCreativeId,
                                                    const AdInfo& ad) {
  try {
    // No event is sent for this callback; the id only waits here for later bundles about the same
    // ad.
    _reviewCreativeIdCache.AddOrUpdate(&ad, reviewCreativeId);
  } catch (...) {
    Log::E("处理插屏广告创意ID生成事件失败: " + Message(std::current_exception()), kTag);
  }
}

void MaxInterstitial::HandleRevenuePaid(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    // Notify catches its own failures, so the line below is logged even when the listener failed
    // or none is set. The country code is read from the SDK at the moment of payment.
    _relay->Notify(Factory::BuildRevenuePaid(unitId, reviewed, &ad, _sdk.Configuration().countryCode));
    Log::I(Unit(unitId) + "收益已支付", kTag);
  } catch (...) {
    Log::E("处理插屏广告收益支付事件失败: " + Message(std::current_exception()), kTag);
  }
}

}  // namespace mavo::sdk::framework::ads
