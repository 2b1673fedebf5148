#pragma once
// The application's analytics decisions: the extra transmitters the hub registers at start-up.
#include <memory>
#include <vector>

namespace mavo::sdk::framework {

class AnalyticsTransmitter;

class IAnalyticsDelegate {
 public:
  virtual ~IAnalyticsDelegate() = default;
  virtual std::vector<std::shared_ptr<AnalyticsTransmitter>> CustomTransmitters() const { return {}; }
};

}  // namespace mavo::sdk::framework
