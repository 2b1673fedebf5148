#pragma once
// The header-bidding adapter the MAX engine starts while an ads configuration enables Amazon
// bidding: it starts the bidder with the app's Amazon id and, before a unit's MAX load, asks for
// a bid on the unit's slot and hands the answer (or the error) to the SDK as the unit's local
// extra parameter "amazon_ad_response" ("amazon_ad_error"). The app id appears in no log line
// and no error context.
//
// No bidder runs on this desktop yet: every bid answers false with the error extra set, and the
// unit loads without a bid.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/appspec/AdsProfile.h"

namespace platform::adnetwork {
class MediationSdk;
}

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon {
 public:
  static constexpr const char* TAG = "MaxCustomAmazon";
  static constexpr const char* ResponseExtra = "amazon_ad_response";
  static constexpr const char* ErrorExtra = "amazon_ad_error";

  // The app's Amazon id (a missing or blank one fails); any failure is MaxAdsException
  // InitializationFailed "Amazon SDK初始化失败" with the context isDebug. `sdk` outlives it.
  MaxCustomAmazon(platform::adnetwork::MediationSdk& sdk, bool debug, const std::string& appId = ProfileAppId());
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
};

// Tells the OpenWrap bidder the app's store address; an empty one only warns. An address that is
// not an absolute URI fails with std::invalid_argument.
class MaxCustomPubmatic {
 public:
  explicit MaxCustomPubmatic(const std::string& storeUrl);
};

}  // namespace mavo::sdk::framework::ads
