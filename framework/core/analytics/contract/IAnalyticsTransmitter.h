#pragma once
// A pluggable analytics sink of the hub. The hub hands each one, in registration order and once
// the transmitter lifecycle allows it, every event, user property, identifier, consent,
// messaging token and message, A/B property map and paid impression; each decides by itself
// what it forwards. Main thread.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/analytics/contract/AnalyticsCapabilities.h"
#include "framework/core/analytics/contract/AppEventOptions.h"
#include "framework/core/analytics/contract/UserIdentification.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

struct ImpressionData;

// The services a revenue report went to and what was sent.
struct TrackRevenueResult {
  AnalyticsCapabilities Capabilities;
  ObjectMap Parameters;
  // A new result on every use, so no caller can change another's.
  static TrackRevenueResult Empty() { return TrackRevenueResult{}; }
};

class IAnalyticsTransmitter {
 public:
  virtual ~IAnalyticsTransmitter() = default;
  virtual engine::Task<void> Prepare() = 0;
  virtual engine::Task<void> Initialize() = 0;
  virtual void OnFirebaseMessageReceived(const std::string& sender, const ObjectMap& message) = 0;
  virtual void OnFCMTokenReceived(const std::string& sender, const std::string& token) = 0;
  virtual void SetConsent(const ConsentData& consent) = 0;
  virtual void RefreshId() = 0;
  // `parameters` is the unconverted map; `capabilities` the flags collected so far. Answers the
  // flags of the services the event went to.
  virtual AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                         AnalyticsCapabilities capabilities,
                                         const std::optional<AppEventOptions>& options) = 0;
  virtual engine::Task<TrackRevenueResult> TransmitAdRevenue(const ImpressionData& impression) = 0;
  virtual void TransmitProperty(const std::string& key, const std::string& value) = 0;
  virtual void TransmitUserId(const std::string& id) = 0;
  virtual void TransmitAdjustId(const std::string& id) = 0;
  virtual void TransmitAppsFlyerId(const std::string& id) = 0;
  virtual void TransmitDeviceId(const std::string& id) = 0;
  virtual void TransmitFirebaseId(const std::string& id) = 0;
  virtual void TransmitGpsAdId(const std::string& id) = 0;
  virtual void TransmitABProperties(const std::map<std::string, std::string>& properties) = 0;
};

// The base of every transmitter: identifiers become properties, everything else does nothing.
// Its members are defined beside the hub they hand deferred lines to (analytics/AnalyticsTransmitter.cpp).
class AnalyticsTransmitter : public IAnalyticsTransmitter {
 public:
  engine::Task<void> Prepare() override;
  engine::Task<void> Initialize() override;
  void OnFirebaseMessageReceived(const std::string&, const ObjectMap&) override {}
  void OnFCMTokenReceived(const std::string&, const std::string&) override {}
  void SetConsent(const ConsentData&) override {}
  void RefreshId() override {}
  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities,
                                 const std::optional<AppEventOptions>& options) override = 0;
  void TransmitProperty(const std::string& key, const std::string& value) override = 0;
  engine::Task<TrackRevenueResult> TransmitAdRevenue(const ImpressionData& impression) override;
  void TransmitUserId(const std::string& id) override { TransmitProperty("user_id", id); }
  void TransmitAdjustId(const std::string& id) override { TransmitProperty("adjust_id", id); }
  void TransmitDeviceId(const std::string& id) override { TransmitProperty("device_id", id); }
  void TransmitFirebaseId(const std::string& id) override { TransmitProperty("firebase_id", id); }
  void TransmitGpsAdId(const std::string& id) override { TransmitProperty("gps_ad_id", id); }
  void TransmitABProperties(const std::map<std::string, std::string>&) override {}
  virtual void TransmitRevenue() {}
  void TransmitAppsFlyerId(const std::string& id) final { TransmitProperty("appsflyer_id", id); }

 protected:
  // For a transmitter that queues events and sends them later: the hub writes the event's
  // journal line as it would for one sent at once.
  void DeferredRecordEvent(const std::string& name, const std::optional<ObjectMap>& parameters,
                           AnalyticsCapabilities capabilities);
};

}  // namespace mavo::sdk::framework
