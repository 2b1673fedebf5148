#pragma once
// The ads page's loaded states read from the ads service's own units: the interstitial, native
// interstitial and rewarded units its engine hands out for the app's ad profile (the units the
// game's ads use). Banners are made per screen, not kept by the engine, so their stream stays at
// "not loaded". Nothing here loads or shows an ad.
#include "devtools/diagnostics/AssistantAdsPage.h"

namespace devtools {

AssistantAdsLoadedStreams AssistantAdsUnitStreams();

}  // namespace devtools
