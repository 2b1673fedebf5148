/*
 * Moves an ad unit through load, show and dispose by changing one atomic state, `_adState`, from
 * two sides: the framework's requests and the SDK's callbacks. A request hands its work to the SDK
 * and returns; the outcome comes later through a bound handler, so the unit has to be subscribed
 * before its load is asked for. Handlers that report an event build a bundle and dispatch it to
 * the observers, while a paid impression goes to the relay. The scene of a show and the review
 * creative ids are kept between calls because later handlers put them into their events.
 */
#include "framework/ads/max/MaxAdUnit.h"

#include <chrono>

#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxBanner.h"
#include "framework/ads/max/MaxCallbackRouter.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/ads/max/MaxInterstitial.h"
#include "framework/ads/max/MaxRewarded.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::ads {
namespace {

using Factory = MaxAdEventBundleFactory;

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

}  // namespace

// --- every format ---

template <class Base>
MaxAdUnit<Base>::MaxAdUnit(const MaxUnitTraits& traits, framework::AdUnitId adUnitId,
                           std::optional<AdSlotId> amazonSlotId, std::shared_ptr<MaxCustomAmazon> amazon,
                           platform::adnetwork::MediationSdk& sdk, std::shared_ptr<MaxImpressionRelay> relay)
    : _traits(traits),
      _adUnitId(std::move(adUnitId)),
      _adAmazonSlotId(std::move(amazonSlotId)),
      _maxCustomAmazon(std::move(amazon)),
      _reviewCreativeIdCache(MaxReviewCreativeIdCache::DefaultCapacity),
      _sdk(sdk),
      _relay(std::move(relay)),
      _binding(this, _adUnitId.Id()) {}

template <class Base>
MaxAdUnit<Base>::~MaxAdUnit() {
  // The binding was built with `this`, so it is detached before any member goes; the subscription
  // that feeds it is dropped after it.
  _binding.Detach();
  DropSubscription();
}

template <class Base>
std::string MaxAdUnit<Base>::Placement() const {
  // The copy is made under the lock because HandleDisplayed reads the scene on the SDK's thread
  // while another show may be replacing the string.
  std::lock_guard lock(_placementMutex);
  return _placement;
}

template <class Base>
void MaxAdUnit<Base>::SetPlacement(std::string scene) {
  std::lock_guard lock(_placementMutex);
  _placement = std::move(scene);
}

// Has to be called inside a catch block, since the message comes from std::current_exception().
// `what` lands between the noun and the fixed text: "点击" on an interstitial gives "处理插屏广告点击事件失败: "
// and the message.
template <class Base>
void MaxAdUnit<Base>::LogHandlerFailure(const char* what) const {
  Log::E("处理" + Noun() + what + "事件失败: " + Message(std::current_exception()), _traits.tag);
}

template <class Base>
void MaxAdUnit<Base>::KeepSubscription(platform::adnetwork::MediationSdk::Subscription subscription) {
  platform::adnetwork::MediationSdk::Subscription none = 0;
  // 0 means no subscription, so the exchange succeeds on an empty slot alone. With 7 held and 9
  // arriving, 7 stays and 9 is unsubscribed at once; otherwise two subscriptions would feed the
  // same handlers.
  if (!_subscription.compare_exchange_strong(none, subscription)) MaxCallbackRouter::Unsubscribe(subscription);
}

template <class Base>
void MaxAdUnit<Base>::DropSubscription() {
  // Taking the id and clearing the slot is one step, so two concurrent drops cannot both release
  // the same subscription. With nothing held, 0 is passed on.
  MaxCallbackRouter::Unsubscribe(_subscription.exchange(0));
}

template <class Base>
engine::Task<void> MaxAdUnit<Base>::Bid() {
  const auto start = std::chrono::steady_clock::now();
  // Bids() must have been true, as the pointer is dereferenced unchecked. An exception from the
  // bid lies outside the guard below and ends the caller's load, whereas a result of false is
  // merely reported and the load goes on without a bid.
  const bool success = co_await ((*_maxCustomAmazon).*_traits.bid)(_adUnitId, _adAmazonSlotId);
  // The cast cuts off fractions: 1234.9 ms is reported as 1234.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  try {
    HandleAmazonRequestCompleted(success, elapsed.count());
  } catch (...) {
    Log::E("处理Amazon" + Noun() + "请求完成事件失败: " + Message(std::current_exception()), _traits.tag);
  }
}

template <class Base>
void MaxAdUnit<Base>::HandleAmazonRequestCompleted(bool success, int64_t elapsedMs) {
  // Needs no guard of its own: Bid calls it inside one, so an observer that throws here does not
  // stop the load.
  this->DispatchEvent(Event::AmazonRequestCompleted, Factory::BuildAmazonRequestCompleted(success, elapsedMs).ToMap());
  Line(2, [&] { return "Amazon" + Unit(IdText()) + "请求完成"; });
}

// Takes the failure as an argument because the RequestLoad coroutines call it after their catch
// block has ended, where std::current_exception() no longer returns it. "hasAmazonAds" in the
// context tells what the configuration enables, not whether this unit made a bid.
template <class Base>
void MaxAdUnit<Base>::FailLoad(std::exception_ptr failure) {
  Log::E("加载" + Unit(IdText()) + "失败: " + Message(failure), _traits.tag);
  _adState = AdState::Failed;
  throw MaxAdsException::Create(
      MaxAdsErrorCode::LoadFailed, IdText(), _traits.adType, "加载" + Noun() + "失败",
      {{"adState", AdStateName(AdState::Failed)}, {"hasAmazonAds", BoolText(_traits.hasAmazonAds())}}, failure);
}

template <class Base>
void MaxAdUnit<Base>::HandleLoadFailed(const std::string& unitId, const ErrorInfo& error) {
  // Stays outside the guard so that a throwing observer cannot leave the unit in Loading, a state
  // in which the full-screen RequestLoad ignores further calls.
  _adState = AdState::Failed;
  try {
    this->DispatchEvent(Event::LoadFailed, Factory::BuildLoadedFailed(unitId, &error).ToMap());
    Log::E(Unit(unitId) + "加载失败: " + error.message, _traits.tag);
  } catch (...) {
    LogHandlerFailure("加载失败");
  }
}

template <class Base>
void MaxAdUnit<Base>::HandleClicked(const std::string& unitId, const AdInfo& ad) {
  try {
    // The reviewed id comes in a callback of its own, HandleReviewCreativeIdGenerated, which fills
    // this cache; the click may find none there yet.
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    this->DispatchEvent(Event::Clicked, Factory::BuildClicked(unitId, reviewed, &ad).ToMap());
    Line(2, [&] { return Unit(unitId) + "被点击"; });
  } catch (...) {
    LogHandlerFailure("点击");
  }
}

template <class Base>
void MaxAdUnit<Base>::HandleRevenuePaid(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    // The country code is read from the SDK's configuration at each payment, not stored in the
    // unit.
    _relay->Notify(Factory::BuildRevenuePaid(unitId, reviewed, &ad, _sdk.Configuration().countryCode));
    Line(2, [&] { return Unit(unitId) + "收益已支付"; });
  } catch (...) {
    LogHandlerFailure("收益支付");
  }
}

// --- the full-screen formats ---

template <class Base>
platform::adnetwork::FullscreenCallbacks MaxFullscreenUnit<Base>::BindCallbacks() {
  // Filling the struct registers nothing; the handlers are reached once the result has been passed
  // to Subscribe.
  auto& binding = this->_binding;
  platform::adnetwork::FullscreenCallbacks callbacks;
  callbacks.onLoaded = binding.Bind(&MaxFullscreenUnit::HandleLoaded);
  callbacks.onLoadFailed = binding.Bind(&MaxFullscreenUnit::HandleLoadFailed);
  callbacks.onDisplayed = binding.Bind(&MaxFullscreenUnit::HandleDisplayed);
  callbacks.onDisplayFailed = binding.Bind(&MaxFullscreenUnit::HandleDisplayFailed);
  callbacks.onClicked = binding.Bind(&MaxFullscreenUnit::HandleClicked);
  callbacks.onHidden = binding.Bind(&MaxFullscreenUnit::HandleHidden);
  callbacks.onReviewCreativeIdGenerated = binding.Bind(&MaxFullscreenUnit::HandleReviewCreativeIdGenerated);
  callbacks.onRevenuePaid = binding.Bind(&MaxFullscreenUnit::HandleRevenuePaid);
  return callbacks;
}

template <class Base>
void MaxFullscreenUnit<Base>::Subscribe(platform::adnetwork::FullscreenCallbacks callbacks) {
  this->KeepSubscription(
      MaxCallbackRouter::Subscribe(this->_sdk, this->_traits.format, this->IdText(), std::move(callbacks)));
}

template <class Base>
engine::Task<AdCause> MaxFullscreenUnit<Base>::RequestLoad() {
  // Holds the unit alive across the bid's suspension: the coroutine frame keeps just a bare
  // `this`, and the caller may let go of the unit meanwhile.
  auto keep = this->weak_from_this().lock();
  // Two loads that race: one moves the state to Loading, the other finds it so.
  AdState current = this->_adState.load();
  // A failed exchange writes the actual state into `current`, and the check runs again on it. If A
  // and B both read Created and A swaps in Loading, B's exchange fails, `current` becomes Loading
  // and B returns Ignore. The weak form may also fail without a change, which costs one more
  // round.
  do {
    if (current == AdState::Loading || current == AdState::Loaded) {
      Log::W(this->Unit(this->IdText()) + "已在加载中或已加载完成", this->_traits.tag);
      co_return AdCause::Ignore;
    }
  } while (!this->_adState.compare_exchange_weak(current, AdState::Loading));
  std::exception_ptr failure;
  try {
    // Loading is already claimed here, so a second load that comes in while the bid is pending is
    // turned away.
    if (this->Bids()) co_await this->Bid();
    this->_sdk.Load(this->_traits.format, this->IdText());
    // Success means that the SDK accepted the request; the ad itself is announced later by
    // HandleLoaded or HandleLoadFailed.
    co_return AdCause::Success;
  } catch (...) {
    failure = std::current_exception();
  }
  this->FailLoad(failure);
}

template <class Base>
engine::Task<AdCause> MaxFullscreenUnit<Base>::ShowLoaded(const std::string& scene, bool trustSdk) {
  // Not a coroutine: the work is done before the call returns, and failures of the show travel
  // inside the returned task instead of being thrown at the caller.
  const char* tag = this->_traits.tag;
  AdState state = this->_adState.load();
  try {
    if (state != AdState::Loaded) {
      // The state can lag behind the SDK (a load answered while the state was reset): trust the SDK.
      if (!trustSdk || !this->_sdk.IsReady(this->_traits.format, this->IdText())) {
        Log::E(this->Unit(this->IdText()) + "未加载完成，无法展示", tag);
        return engine::FromResult(AdCause::NotReady);
      }
      Log::W(this->Noun() + "状态异常，尝试修正为已加载完成状态", tag);
      // The local copy is repaired too, since the failure context below reports `state`.
      this->_adState = state = AdState::Loaded;
    }
    this->Line(1, [&] { return "请求展示" + this->Noun() + "， scene: " + scene; });
    // Has to precede Show, because HandleDisplayed passes this scene to its bundle as the default
    // placement and may run on the SDK's thread as soon as the show begins.
    this->SetPlacement(scene);
    // The state stays Loaded after this call; HandleHidden or HandleDisplayFailed moves it on.
    this->_sdk.Show(this->_traits.format, this->IdText(), scene, {});
    return engine::FromResult(AdCause::Success);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("展示" + this->Unit(this->IdText()) + "失败: " + Message(failure), tag);
    return engine::FromException<AdCause>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::ShowFailed, this->IdText(), this->_traits.adType,
                                "展示" + this->Noun() + "失败", {{"scene", scene}, {"adState", AdStateName(state)}},
                                failure)));
  }
}

template <class Base>
engine::Task<bool> MaxFullscreenUnit<Base>::RequestDispose() {
  const AdState state = this->_adState.load();
  // A unit in another state is left untouched: it keeps its subscription and its cached ids, and
  // the caller gets false, not a failure.
  if (state != AdState::Loaded) {
    Log::W(this->Unit(this->IdText()) + "未加载完成就被释放", this->_traits.tag);
    return engine::FromResult(false);
  }
  try {
    this->DropSubscription();
    this->_reviewCreativeIdCache.Clear();
    this->_adState = AdState::Created;
    return engine::FromResult(true);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Log::E("释放" + this->Unit(this->IdText()) + "失败: " + Message(failure), this->_traits.tag);
    return engine::FromException<bool>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::Internal, this->IdText(), this->_traits.adType,
                                "释放" + this->Noun() + "失败", {{"adState", AdStateName(state)}}, failure)));
  }
}

template <class Base>
engine::Task<AdState> MaxFullscreenUnit<Base>::RefreshFromSdk(bool tellObservers) {
  const AdState stored = this->_adState.load();
  try {
    const bool ready = this->_sdk.IsReady(this->_traits.format, this->IdText());
    // Readiness wins over the stored state, and a stored Loaded that the SDK denies falls back to
    // Created. Other states survive a "not ready": Loading stays Loading, while Failed with a
    // ready ad becomes Loaded.
    const AdState next = ready ? AdState::Loaded : stored == AdState::Loaded ? AdState::Created : stored;
    this->_adState = next;
    if (tellObservers) {
      AdsBundle bundle = this->MakeBundle({{"state", AdsBundle::EnumValue(next)}});
      this->OnRefreshState(bundle);
    }
    return engine::FromResult(next);
  } catch (...) {
    Log::W(std::string(this->_traits.tag) + " refreshState error: " + Message(std::current_exception()), "Ads");
    // A failure is answered with the value Unknown, which is not stored. If an observer threw,
    // `_adState` already holds `next`.
    return engine::FromResult(AdState::Unknown);
  }
}

template <class Base>
void MaxFullscreenUnit<Base>::HandleLoaded(const std::string& unitId, const AdInfo& ad) {
  this->_adState = AdState::Loaded;
  try {
    this->DispatchEvent(Event::Loaded, Factory::BuildLoaded(unitId, &ad).ToMap());
    this->Line(2, [&] { return this->Unit(unitId) + "加载成功"; });
  } catch (...) {
    this->LogHandlerFailure("加载完成");
  }
}

template <class Base>
void MaxFullscreenUnit<Base>::HandleDisplayed(const std::string& unitId, const AdInfo& ad) {
  try {
    const auto reviewed = this->_reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    this->DispatchEvent(Event::Displayed,
                        Factory::BuildDisplayed(unitId, reviewed, &ad, this->Placement()).ToMap());
    this->Line(2, [&] { return this->Unit(unitId) + "展示成功"; });
  } catch (...) {
    this->LogHandlerFailure("展示");
  }
}

template <class Base>
void MaxFullscreenUnit<Base>::HandleDisplayFailed(const std::string& unitId, const ErrorInfo& error,
                                                  const AdInfo& ad) {
  // Failed lets RequestLoad through again, where Loaded would have it ignored.
  this->_adState = AdState::Failed;
  try {
    this->DispatchEvent(Event::DisplayFailed, Factory::BuildDisplayedFailed(unitId, &error, &ad).ToMap());
    Log::E(this->Unit(unitId) + "展示失败: " + error.message, this->_traits.tag);
  } catch (...) {
    this->LogHandlerFailure("展示失败");
  }
}

template <class Base>
void MaxFullscreenUnit<Base>::HandleHidden(const std::string& unitId, const AdInfo&) {
  // The shown ad is used up, so the unit returns to Created and can load the next one.
  this->_adState = AdState::Created;
  try {
    this->DispatchEvent(Event::Hidden);
    this->Line(2, [&] { return this->Unit(unitId) + "已隐藏"; });
  } catch (...) {
    this->LogHandlerFailure("隐藏");
  }
}

template <class Base>
void MaxFullscreenUnit<Base>::HandleReviewCreativeIdGenerated(const std::string&, const std::string& reviewCreativeId,
                                                              const AdInfo& ad) {
  try {
    // Sends no event; the id waits here for the handlers that look up the same ad.
    this->_reviewCreativeIdCache.AddOrUpdate(&ad, reviewCreativeId);
  } catch (...) {
    this->LogHandlerFailure("创意ID生成");
  }
}

// The template bodies live in this .cpp, so each base used elsewhere has to be instantiated here
// or its users fail to link. The banner has no MaxFullscreenUnit line because it derives from
// MaxAdUnit directly.
template class MaxAdUnit<InterstitialAd<InterstitialAdEvent>>;
template class MaxAdUnit<RewardedAd<RewardedAdEvent>>;
template class MaxAdUnit<BannerAd<BannerAdEvent>>;
template class MaxFullscreenUnit<InterstitialAd<InterstitialAdEvent>>;
template class MaxFullscreenUnit<RewardedAd<RewardedAdEvent>>;

}  // namespace mavo::sdk::framework::ads
