#pragma once
// The Plexa engine's event-tracking transmitter: the one both engines share.
#include "framework/ads/tracking/AxonEventTrackingTransmitter.h"

namespace mavo::sdk::framework::ads::plexa {

using PlexaAxonEventTrackingTransmitter = AxonEventTrackingTransmitter;

}  // namespace mavo::sdk::framework::ads::plexa
