#pragma once
// The analytics sink that feeds a chosen set of the app's events to the ad network's event
// tracking. Both ad engines build it from the "Axon" strategy of the app's event-tracking
// configuration; it never calls an engine itself but hands each event to the ads service's
// "TrackEvent" command, which forwards to the engine of the launch.
//
// Only events of the maker's channel that the strategy lists pass, converted by the strategy's
// rule, null values left out. Until the ads service reports itself initialised the converted
// events wait in arrival order (unbounded: the wait ends with the service's start); then they go
// out once each and are written to the hub's event journal as sent late. Every failure is a
// warning, never an exception for the hub. User properties are never sent.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"

namespace mavo::sdk::framework::ads {

class AxonEventTrackingTransmitter final : public AnalyticsTransmitter,
                                           public std::enable_shared_from_this<AxonEventTrackingTransmitter> {
 public:
  static constexpr const char* Tag = "AxonEventTracking";
  static constexpr const char* TrackEventMethod = "TrackEvent";

  using AnalyticsTransmitter::Prepare;
  // A transmitter for `strategy`, already listening for the ads service's start. A null strategy
  // raises std::invalid_argument naming "strategy".
  static std::shared_ptr<AxonEventTrackingTransmitter> Prepare(std::shared_ptr<const EventTransmitStrategy> strategy);
  ~AxonEventTrackingTransmitter() override;

  // The maker's channel when the event was handed to the ads service now; empty when it was
  // filtered out, queued or failed.
  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities,
                                 const std::optional<AppEventOptions>& options) override;
  void TransmitProperty(const std::string&, const std::string&) override {}

  // Hands the event to the ads service's "TrackEvent" without waiting for it (a later failure
  // is the task's own report). False, with a warning, for a blank name or when no service is
  // there or it refuses at once.
  static bool TryTrackEvent(const std::string& name, const ObjectMap& parameters);

  // The strategy's conversion: the rule's name and parameters where it has them, nulls dropped.
  struct Converted {
    std::string name;
    ObjectMap parameters;
  };
  Converted ConvertEvent(const std::string& name, const std::optional<ObjectMap>& parameters) const;

  // Events accepted and waiting for the ads service.
  std::size_t PendingCount() const;

 private:
  explicit AxonEventTrackingTransmitter(std::shared_ptr<const EventTransmitStrategy> strategy);
  void ListenAdsInitialized();
  void OnAdsInitialized(bool initialized);
  // Runs what waited, in arrival order, each recorded in the journal once it went out.
  void Dispatch(std::vector<Converted> pending);

  std::shared_ptr<const EventTransmitStrategy> _strategy;
  // Guards the state and the queue together, so an event is either queued before the start's
  // dispatch takes the queue or sent at once after it.
  mutable std::mutex _mutex;
  bool _adsInitialized = false;
  std::vector<Converted> _pendingEventActions;
  engine::Subscription _adsInitializedSubscription;
};

}  // namespace mavo::sdk::framework::ads
