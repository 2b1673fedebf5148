#pragma once
// The network adapters of the MAX engine.
//
// MaxCustomAmazon: the header-bidding adapter the engine starts while an ads configuration
// enables Amazon bidding. It starts the bidder with the app's Amazon id (test mode and logging
// from the debug flag) and, before a unit's MAX load, asks for a bid on the unit's slot: a banner
// of 320 × 50 (728 × 90 on a tablet), an interstitial, a video of 320 × 480, each naming MAX as
// its mediation network. The answer goes to the SDK as the unit's local extra parameter
// "amazon_ad_response" (or "amazon_ad_error") and the request answers true (false). A bidder
// that stays silent answers false after BidWait, and its late answer is ignored, so the unit's
// load (and the keeper) goes on without a bid. The app id appears in no log line and no error
// context.
//
// MaxCustomPubmatic hands the OpenWrap bidder the app's store address; MaxCustomPangle sets the
// Pangle configuration's debug log and audience flag (the engine's start makes no Pangle adapter).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/core/TimerOwner.h"
#include "framework/core/appspec/AdsProfile.h"

namespace platform::adnetwork {
class HeaderBidder;
class MediationSdk;
}  // namespace platform::adnetwork

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon : public std::enable_shared_from_this<MaxCustomAmazon> {
 public:
  static constexpr const char* TAG = "MaxCustomAmazon";
  static constexpr const char* ResponseExtra = "amazon_ad_response";
  static constexpr const char* ErrorExtra = "amazon_ad_error";
  static constexpr const char* MediationNetwork = "MAX";
  // How long a load waits for the bidder's answer (unscaled frame clock).
  static constexpr std::chrono::seconds BidWait{3};

  // The app's Amazon id (a missing or blank one fails); any failure is MaxAdsException
  // InitializationFailed "Amazon SDK初始化失败" with the context isDebug. `sdk` and `bidder`
  // outlive it.
  MaxCustomAmazon(platform::adnetwork::MediationSdk& sdk, platform::adnetwork::HeaderBidder& bidder, bool debug,
                  const std::string& appId = ProfileAppId());
  // The ads profile's Amazon id; empty when the framework or the profile has none.
  static std::string ProfileAppId();

  // True with a bid, false without; a missing unit or slot id fails with LoadFailed (context
  // adUnitId, adSlotId, "null" for a missing one).
  engine::Task<bool> RequestBanner(const std::optional<AdUnitId>& unitId, const std::optional<AdSlotId>& slotId);
  engine::Task<bool> RequestInterstitial(const std::optional<AdUnitId>& unitId, const std::optional<AdSlotId>& slotId);
  engine::Task<bool> RequestRewardedVideo(const std::optional<AdUnitId>& unitId, const std::optional<AdSlotId>& slotId);

  struct Format;

 private:
  engine::Task<bool> Request(const Format& format, const std::optional<AdUnitId>& unitId,
                             const std::optional<AdSlotId>& slotId);

  platform::adnetwork::MediationSdk& _sdk;
  platform::adnetwork::HeaderBidder& _bidder;
  engine::TimerOwner _timers;  // the bounded waits; main thread
};

// Tells the OpenWrap bidder the app's store address; an empty one only warns. An address that is
// not an absolute URI fails with std::invalid_argument.
class MaxCustomPubmatic {
 public:
  explicit MaxCustomPubmatic(const std::string& storeUrl);
};

// Sets the Pangle configuration class's debug log and audience flag (-1 from the constructor);
// a failure is MaxAdsException InitializationFailed "穿山甲SDK初始化失败" with the context
// debugMode, audienceFlag, packageName.
class MaxCustomPangle {
 public:
  static constexpr const char* TAG = "MaxCustomPangle";
  static constexpr const char* PAG_CONFIG_PACKAGE_NAME = "com.bytedance.sdk.openadsdk.api.init.PAGConfig";

  explicit MaxCustomPangle(bool debug);
  static void InitAndroidConfig(bool debug, int audienceFlag);
};

}  // namespace mavo::sdk::framework::ads
