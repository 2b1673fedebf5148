#pragma once
// The game's analytics delegate: the attribution transmitter, set up to forward exactly the
// purchase, ad-revenue and numbered level-success events listed in `CreateAppsFlyerConfig`, and
// the experiment re-assignment transmitter, in that order. It adds no rules of its own.
// `Instance` is thread-safe; the transmitters are made once per process (again after a reset).
#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/analytics/AppsFlyerConfig.h"
#include "framework/core/analytics/IAnalyticsDelegate.h"

namespace game {

class JixGameAnalytics final : public mavo::sdk::framework::IAnalyticsDelegate {
 public:
  static JixGameAnalytics& Instance();

  std::vector<std::shared_ptr<mavo::sdk::framework::AnalyticsTransmitter>> CustomTransmitters() const override;
  // The contract's answer: always.
  bool ShouldReportFbPurchase(double totalRevenue, const mavo::sdk::framework::ImpressionData& impression) const override {
    return IAnalyticsDelegate::ShouldReportFbPurchase(totalRevenue, impression);
  }
  // The developer key and store id come from the build settings.
  static mavo::sdk::framework::AppsFlyerConfig CreateAppsFlyerConfig();
  // A scene object "Appsflyer" with the attribution callback component (only the first survives);
  // nothing without an engine.
  static void MountAttributionManager();

  JixGameAnalytics();
  // New transmitters, as in a new process (the reset registry calls it).
  void Build();

 private:
  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<mavo::sdk::framework::AnalyticsTransmitter>> _transmitters;
};

}  // namespace game
