#pragma once
// The ready-made event-tracking configuration for the ad network: the seven game events it
// understands, renamed and reduced to the "value" it reads. An app's ads description may hand
// it out; this game does not.
//
//   level_start            → level_start                    value = level (0 when null)
//   level_end              → level_complete                 value = level (0 when null)
//   tutorial_complete, product_review                       unchanged
//   iap_imp                → game_shop_enter                parameters unchanged
//   spend_virtual_currency → virtual_resource_transaction   value = −value as an integer (0 when not one)
//   earn_virtual_currency  → virtual_resource_transaction   value = value (0 when null)
// Where the value's source key is missing the event carries no parameters.
#include "framework/core/ads/AdsEventTrackingConfig.h"

namespace mavo::sdk::framework {

class AxonEventTrackingConfigBuilder {
 public:
  static AdsEventTrackingConfig Create();
};

}  // namespace mavo::sdk::framework
