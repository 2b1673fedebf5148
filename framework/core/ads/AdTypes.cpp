/*
 * Turns the ad enums and a finished result into text. Values outside an enum's range get an
 * unknown name, so a number cast to the enum can't index past a table.
 */
#include "framework/core/ads/AdTypes.h"

namespace mavo::sdk::framework {

const char* ToAdTypeName(AdType type) {
  switch (type) {
    case AdType::Banner: return "banner";
    case AdType::Interstitial: return "interstitial";
    case AdType::Rewarded: return "rewarded_video";
    case AdType::Mrec: return "mrec";
    case AdType::Native: return "native";
    case AdType::Unknown: break;
  }
  return "unknown";
}

const char* AdCauseName(AdCause cause) {
  // Indexed by the numeric value of AdCause, so the order must follow the enum: TooFrequent is 9
  // and kNames[9] is "TooFrequent". A new cause needs its name at the same position.
  static constexpr const char* kNames[] = {
      "Success",       "DelayedSuccess", "DisplayFailed", "AlreadyLoaded", "LoadFailed",     "RequestFailed",
      "DisabledScene", "AdsDisabled",    "InvalidRequest", "TooFrequent",  "Canceled",       "InternalError",
      "LoadTimeout",   "RewardedFailed", "UnknownError",  "LifecycleError", "ShowTimeout",   "Conflict",
      "PremiumNoAds",  "Ignore",         "SdkNotReady",   "NoResponse",    "NotImpl",        "InvalidInstance",
      "AdsIncomplete", "FakeAds",        "NotReady",      "ImpCap"};
  const int index = static_cast<int>(cause);
  return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : "UnknownError";
}

std::string AdsResult::ToString() const {
  // Follows the order of AdType. These spellings differ from ToAdTypeName: Rewarded is "Rewarded"
  // here, "rewarded_video" there.
  static constexpr const char* kTypes[] = {"Banner", "Interstitial", "Rewarded", "Mrec", "Native", "Unknown"};
  const int type = static_cast<int>(Type);
  return std::string("AdsResult{Type: ") + (type >= 0 && type <= 5 ? kTypes[type] : "Unknown") +
         ", Cause: " + AdCauseName(Cause) + ", InternalCause: " + InternalCause + "}";
}

}  // namespace mavo::sdk::framework
