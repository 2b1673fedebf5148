/*
 * Gives readable text for the tracking types and for a config's strategies, whose contents are not
 * printed.
 */
#include "framework/core/ads/AdsEventTrackingConfig.h"

namespace mavo::sdk::framework {

const char* AdsEventTrackingTypeName(AdsEventTrackingType type) {
  return type == AdsEventTrackingType::Axon ? "Axon" : "Unknown";
}

std::string AdsEventTrackingConfig::ToString() const {
  std::string text = "AdsEventTrackingConfig: ";
  bool first = true;
  // The map orders entries by enum value; an empty one leaves just the prefix.
  for (const auto& [type, strategy] : Strategies) {
    text += std::string(first ? "" : ", ") + AdsEventTrackingTypeName(type) + " => " +
            (strategy ? "EventTransmitStrategy" : "null");
    first = false;
  }
  return text;
}

}  // namespace mavo::sdk::framework
