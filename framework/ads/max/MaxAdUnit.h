#pragma once
// What the MAX interstitial, rewarded and banner units share, over the framework's format base
// (`InterstitialAd<E>`, `RewardedAd<E>`, `BannerAd<E>`): the unit id, the optional Amazon slot
// and its bid before a load, the review creative id cache, the atomic state, the guarded
// placement, the hold on the SDK's callbacks (through MaxCallbackRouter), and the callbacks every format handles alike (a
// failed load, a click, a paid impression). `MaxFullscreenUnit` adds what the interstitial and
// the rewarded video share: their callbacks, load, show, refresh and dispose.
//
// A callback first makes its state change, then builds, dispatches and logs inside a guard that
// logs a failure under the unit's tag. Lines name the unit as "<noun>[<unit id>]". Callbacks
// arrive on the SDK's thread; `sdk` and `relay` outlive the unit.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/ads/max/MaxCallbackBinding.h"
#include "framework/ads/max/MaxReviewCreativeIdCache.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/ads/SingleAds.h"
#include "framework/core/appspec/AdsProfile.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon;
class MaxImpressionRelay;

// One format's names and the calls that differ by format.
struct MaxUnitTraits {
  const char* tag;     // the log tag and the type name: "MaxInterstitial"
  const char* adType;  // the failures' ad type: "interstitial"
  const char* noun;    // the lines' name of the format: "插屏广告"
  platform::adnetwork::AdFormat format;
  engine::Task<bool> (MaxCustomAmazon::*bid)(const std::optional<framework::AdUnitId>&, const std::optional<AdSlotId>&);
  bool (*hasAmazonAds)();
};

template <class Base>
class MaxAdUnit : public Base {
 public:
  using Event = typename Base::EventType;
  using AdInfo = platform::adnetwork::AdInfo;
  using ErrorInfo = platform::adnetwork::ErrorInfo;

  std::string TypeName() const override { return _traits.tag; }
  engine::Task<AdState> GetState() override { return engine::FromResult(_adState.load()); }
  framework::AdUnitId AdUnitId() const override { return _adUnitId; }

  // The scene of the latest show; empty before the first.
  std::string Placement() const;
  // Whether the unit hears the SDK (until a dispose succeeds).
  bool Subscribed() const { return _subscription.load() != 0; }

  // --- the SDK's callbacks every format handles alike ---
  void HandleLoadFailed(const std::string& unitId, const ErrorInfo& error);
  void HandleClicked(const std::string& unitId, const AdInfo& ad);
  void HandleRevenuePaid(const std::string& unitId, const AdInfo& ad);

 protected:
  MaxAdUnit(const MaxUnitTraits& traits, framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
            std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
            std::shared_ptr<MaxImpressionRelay> relay);
  ~MaxAdUnit() override;

  const std::string& IdText() const { return _adUnitId.Id(); }
  // "<noun>[<id>]"
  std::string Unit(const std::string& id) const { return std::string(_traits.noun) + "[" + id + "]"; }
  std::string Noun() const { return _traits.noun; }
  // A line whose text is built only when the log keeps it.
  template <class Text>
  void Line(int32_t level, Text&& text) const {
    AdsLogLine(level, _traits.tag, std::forward<Text>(text));
  }
  // "<what> failed" (处理…事件失败) with the message of the exception being handled.
  void LogHandlerFailure(const char* what) const;
  void SetPlacement(std::string scene);

  // Whether a load asks Amazon for a bid first.
  bool Bids() const { return _maxCustomAmazon && _adAmazonSlotId; }
  // The bid, then its completed event (a failure there is logged; the bid's own failure is raised).
  engine::Task<void> Bid();
  virtual void HandleAmazonRequestCompleted(bool success, int64_t elapsedMs);
  // The load's failure: logged, the state Failed, raised as LoadFailed with its context.
  [[noreturn]] void FailLoad(std::exception_ptr failure);

  // Keeps a subscription of MaxCallbackRouter's; of two racing ones the first stays.
  void KeepSubscription(platform::adnetwork::MediationSdk::Subscription subscription);
  void DropSubscription();

  const MaxUnitTraits& _traits;
  const framework::AdUnitId _adUnitId;
  const std::optional<AdSlotId> _adAmazonSlotId;
  const std::shared_ptr<MaxCustomAmazon> _maxCustomAmazon;
  MaxReviewCreativeIdCache _reviewCreativeIdCache;
  std::atomic<AdState> _adState{AdState::Created};
  platform::adnetwork::MediationSdk& _sdk;
  const std::shared_ptr<MaxImpressionRelay> _relay;
  MaxCallbackBinding<MaxAdUnit> _binding;

 private:
  mutable std::mutex _placementMutex;
  std::string _placement;
  std::atomic<platform::adnetwork::MediationSdk::Subscription> _subscription{0};
};

// The interstitial's and the rewarded video's common part: every full-screen callback, a load
// guarded against a second one, a show, a refresh from the SDK's readiness and a dispose.
template <class Base>
class MaxFullscreenUnit : public MaxAdUnit<Base> {
 public:
  using typename MaxAdUnit<Base>::AdInfo;
  using typename MaxAdUnit<Base>::ErrorInfo;
  using typename MaxAdUnit<Base>::Event;

  engine::Task<AdCause> RequestLoad() override;
  engine::Task<bool> RequestDispose() override;

  void HandleLoaded(const std::string& unitId, const AdInfo& ad);
  void HandleDisplayed(const std::string& unitId, const AdInfo& ad);
  void HandleDisplayFailed(const std::string& unitId, const ErrorInfo& error, const AdInfo& ad);
  void HandleHidden(const std::string& unitId, const AdInfo& ad);
  void HandleReviewCreativeIdGenerated(const std::string& unitId, const std::string& reviewCreativeId, const AdInfo& ad);

 protected:
  using MaxAdUnit<Base>::MaxAdUnit;

  // The callbacks the two formats share, bound to this unit.
  platform::adnetwork::FullscreenCallbacks BindCallbacks();
  void Subscribe(platform::adnetwork::FullscreenCallbacks callbacks);
  // A show of a loaded unit. `trustSdk`: a unit not loaded shows when the SDK holds its ad (the
  // state is repaired first).
  engine::Task<AdCause> ShowLoaded(const std::string& scene, bool trustSdk);
  // The state the SDK's readiness gives; `tellObservers` reports every refresh to the observers.
  engine::Task<AdState> RefreshFromSdk(bool tellObservers);
};

}  // namespace mavo::sdk::framework::ads
