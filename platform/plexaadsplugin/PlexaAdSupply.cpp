/*
 * Answers one load request from the test network's rules as they stand at the moment of the call.
 * The request's format picks the fill rule, while latency, show failure and ad length are copied
 * whatever the outcome, so a caller can time a failed load too.
 */
#include "platform/plexaadsplugin/PlexaAdSupply.h"

#include "platform/adnetwork/TestAdNetwork.h"

namespace platform::plexaadsplugin {
namespace {

constexpr const char* kNetwork = "TestNetwork";
constexpr const char* kWaterfall = "default";
constexpr double kRevenuePerImpression = 0.0025;
constexpr int32_t kNoFill = 204;

}  // namespace

ServedAd Serve(const AdRequest& request) {
  const adnetwork::TestAdNetwork::Settings& rules = adnetwork::TestAdNetwork::Instance().GetSettings();
  ServedAd ad;
  switch (request.format) {
    case PlexaFormat::Rewarded: ad.filled = rules.fillRewarded; break;
    case PlexaFormat::Interstitial:
    case PlexaFormat::NativeInterstitial: ad.filled = rules.fillInterstitial; break;
    case PlexaFormat::Banner: ad.filled = true; break;  // the network's banner always shows
  }
  ad.latency = rules.loadLatency;
  ad.showFails = rules.failShow;
  ad.duration = rules.adDuration;
  ad.waterfall = kWaterfall;
  ad.network = kNetwork;
  ad.networkPlacement = request.unitId;
  // Creative, revenue and texts exist only on a fill: unit "u1" gets creative-u1. Otherwise the
  // code is 204 and revenue stays 0.
  if (ad.filled) {
    ad.creativeId = "creative-" + request.unitId;
    ad.revenue = kRevenuePerImpression;
    ad.title = "Spot every difference";
    ad.body = "A native test ad from " + ad.network + " for " + request.unitId;
    ad.callToAction = "Play now";
  } else {
    ad.errorCode = kNoFill;
    ad.errorMessage = "No fill";
  }
  return ad;
}

}  // namespace platform::plexaadsplugin
