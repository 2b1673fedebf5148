/*
 * Gives transmitters their default behaviour: Prepare and Initialize finish without doing
 * anything, ad revenue yields an empty result without being sent, and a deferred event is handed
 * to the MavoAnalytics singleton with its arguments unchanged.
 */
#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"

#include "framework/core/analytics/MavoAnalytics.h"

namespace mavo::sdk::framework {

engine::Task<void> AnalyticsTransmitter::Prepare() { co_return; }
engine::Task<void> AnalyticsTransmitter::Initialize() { co_return; }

engine::Task<TrackRevenueResult> AnalyticsTransmitter::TransmitAdRevenue(const ImpressionData&) {
  co_return TrackRevenueResult::Empty();
}

void AnalyticsTransmitter::DeferredRecordEvent(const std::string& name, const std::optional<ObjectMap>& parameters,
                                               AnalyticsCapabilities capabilities) {
  MavoAnalytics::Instance().DeferredRecordEvent(name, parameters, capabilities);
}

}  // namespace mavo::sdk::framework
