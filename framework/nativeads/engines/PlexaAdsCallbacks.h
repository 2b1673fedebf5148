#pragma once
// The per-format callbacks: each turns the relay events of its unit into one event per kind, raised
// with the relay event itself typed as its kind, and only when that event has a subscriber.
//
// | callback             | raises                                              | refuses (out of range) | ignores |
// | banner               | loaded, load failed, clicked, display failed, revenue | displayed, hidden, rewarded, none | — |
// | interstitial, native | the seven kinds but rewarded                         | —                      | rewarded, none |
// | rewarded             | all eight                                           | —                      | none |
// | MRec                 | nothing: every event is not-implemented              |                        |  |
#include <memory>

#include "framework/nativeads/engines/IPlexaAdsEngine.h"
#include "framework/nativeads/engines/PlexaAdsEvent.h"
#include "framework/nativeads/relay/RelayEvent.h"

namespace mavo::varozu::ads::plexaads {

class PlexaAdsBannerCallback : public IPlexaAdsCallback {
 public:
  PlexaAdsEvent<AdLoaded> OnAdLoaded;
  PlexaAdsEvent<AdLoadFailed> OnAdLoadFailed;
  PlexaAdsEvent<AdClicked> OnAdClicked;
  PlexaAdsEvent<AdDisplayFailed> OnAdDisplayFailed;
  PlexaAdsEvent<AdRevenuePaid> OnAdRevenuePaid;

  // ArgumentOutOfRangeException on "relayEvent" for a kind a banner never reports, or none.
  void ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) override;
};

// The seven events the full-screen formats share.
class PlexaAdsFullscreenCallback : public IPlexaAdsCallback {
 public:
  PlexaAdsEvent<AdLoaded> OnAdLoaded;
  PlexaAdsEvent<AdLoadFailed> OnAdLoadFailed;
  PlexaAdsEvent<AdDisplayed> OnAdDisplayed;
  PlexaAdsEvent<AdDisplayFailed> OnAdDisplayFailed;
  PlexaAdsEvent<AdHidden> OnAdHidden;
  PlexaAdsEvent<AdClicked> OnAdClicked;
  PlexaAdsEvent<AdRevenuePaid> OnAdRevenuePaid;

  // A reward and a missing event are ignored.
  void ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) override;

 protected:
  // False when the kind is none of the seven.
  bool ForwardShared(const std::shared_ptr<const RelayEvent>& relayEvent) const;
};

class PlexaAdsInterstitialCallback : public PlexaAdsFullscreenCallback {};

class PlexaAdsNativeInterstitialCallback : public PlexaAdsFullscreenCallback {};

class PlexaAdsRewardedCallback : public PlexaAdsFullscreenCallback {
 public:
  PlexaAdsEvent<UserRewarded> OnAdUserRewarded;

  void ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) override;
};

class PlexaAdsMRecCallback : public IPlexaAdsCallback {
 public:
  // NotImplementedException, whatever the event.
  void ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) override;
};

}  // namespace mavo::varozu::ads::plexaads
