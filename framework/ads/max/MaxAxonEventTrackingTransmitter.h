#pragma once
// The MAX engine's event-tracking transmitter: the one both engines share.
#include "framework/ads/tracking/AxonEventTrackingTransmitter.h"

namespace mavo::sdk::framework::ads {

using MaxAxonEventTrackingTransmitter = AxonEventTrackingTransmitter;

}  // namespace mavo::sdk::framework::ads
