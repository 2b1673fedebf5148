#pragma once
// Where the native ad plug-in's ads come from: what one load of one unit gets. For now the local
// test ad network answers with its fill rules as they stand (its `--device ads-…` settings: fill
// per format, load latency, show failure, ad length) for one default network and waterfall that
// serve every unit id; a network core with named networks and a waterfall per unit id answers the
// same question here. Runs on the main thread while an engine runs.
#include <cstdint>
#include <string>

namespace platform::plexaadsplugin {

enum class PlexaFormat { Banner, Interstitial, NativeInterstitial, Rewarded };

struct AdRequest {
  PlexaFormat format = PlexaFormat::Interstitial;
  std::string platform;  // the serving platform's name, "MAX"
  std::string unitId;
};

struct ServedAd {
  bool filled = false;
  double latency = 0;        // seconds of unscaled time from the load to its fill or failure
  std::string waterfall;     // the waterfall that served (or failed)
  std::string network;       // the network that filled (or failed last)
  std::string networkPlacement;
  std::string creativeId;
  double revenue = 0;        // per impression
  int32_t errorCode = 0;     // when not filled
  std::string errorMessage;
  bool showFails = false;    // the show is accepted, then fails to display
  double duration = 5;       // seconds the ad runs before it counts as watched
  // A native ad's texts.
  std::string title;
  std::string body;
  std::string callToAction;
};

ServedAd Serve(const AdRequest& request);

}  // namespace platform::plexaadsplugin
