#pragma once
// What the four format report observers share: each watches every unit of its format (a unit's
// base constructor adds it) and turns the unit's load requests, loads, failures, displays,
// clicks, closes and rewards into the format's analytics events ("iads_loaded", "rads_close" …)
// with the parameters the engine put into the event's bundle and the durations the unit added.
// A bundle of another format's unit is ignored.
//
// Units dispatch on whatever thread the engine called back on. The observer reads the unit
// there, stamps the manager's show and hide times at once (the show checks read them), and hands
// the analytics calls to the main thread in the order the events came, where the hub runs.
#include <functional>
#include <memory>
#include <string>

#include "framework/core/ads/AdsLifecycleObserver.h"

namespace mavo::sdk::framework {

class MavoAnalytics;
class SingleAdsBase;

class AdReportEventsObserver : public AdsLifecycleObserver {
 public:
  // The ad properties of the manager the observers write (Unix ms).
  static std::string ShownTimestampsKey(AdType type);   // "latestInterstitialAdsShownTimestamps" …
  static std::string HiddenTimestampsKey(AdType type);  // "latestRewardedAdsHiddenTimestamps" …

  void OnRequestLoad(AdsBundle& bundle) override;
  void OnRequestReset(AdsBundle& bundle) override;
  void OnAdLoaded(AdsBundle& bundle) override;
  void OnAdLoadFailed(AdsBundle& bundle) override;
  void OnAdDisplayFailed(AdsBundle& bundle) override;
  void OnAdDisplayed(AdsBundle& bundle) override;
  void OnAdClicked(AdsBundle& bundle) override;
  void OnAdHidden(AdsBundle& bundle) override;
  void OnAdRewarded(AdsBundle& bundle) override;

  // A format's names and which of its events are reported (the source's own).
  struct Format;

 protected:
  // `type`: Interstitial, Rewarded, Native or Banner.
  explicit AdReportEventsObserver(AdType type);

 private:
  // Runs `action` with the bundle's unit when it is one of this format; a failure is logged with
  // the format's apply-error text and the event dropped.
  void Apply(AdsBundle& bundle, const std::function<void(SingleAdsBase& unit)>& action) const;
  // The hub call, on the main thread after the calls handed over before it.
  void Send(std::function<void(MavoAnalytics& hub)> call) const;
  void LogApplyError(std::exception_ptr error) const;

  const Format& _format;
};

}  // namespace mavo::sdk::framework
