#pragma once
// The application's analytics decisions: the configuration it builds from the remote one, the
// extra transmitters the hub registers at start-up, rules it adds to the analytics strategy, and
// whether ad revenue may be reported to Facebook as a purchase.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/analytics/contract/AnalyticsConfig.h"

namespace mavo::sdk::framework {

class AnalyticsTransmitter;
class StrategyRule;

class IAnalyticsDelegate {
 public:
  virtual ~IAnalyticsDelegate() = default;
  // The configuration the hub uses; none keeps the remote one.
  virtual std::optional<AnalyticsConfig> BuildAnalyticsConfig(const std::optional<AnalyticsConfig>& config) const {
    return config;
  }
  virtual std::vector<std::shared_ptr<AnalyticsTransmitter>> CustomTransmitters() const { return {}; }
  // Rules for exact event names, added to the strategy's own.
  virtual std::map<std::string, std::shared_ptr<StrategyRule>> ExplicitRules() const { return {}; }
  // Pattern rules (each with a matcher), tried after the strategy's own patterns.
  virtual std::vector<std::shared_ptr<StrategyRule>> PriorityRules() const { return {}; }
  // Asked each time an ad-revenue total reaches the purchase threshold: false holds `totalRevenue`
  // back and adds it to the next report. Main thread.
  virtual bool ShouldReportFbPurchase(double totalRevenue, const ImpressionData& impression) const { return true; }
};

}  // namespace mavo::sdk::framework
