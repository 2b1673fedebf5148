#pragma once
// The networks behind the test ad network: each named network's fill per format (on, off, or a
// pattern of y and n repeated from its start, never random), latency, the failure it answers
// when it does not fill, the revenue of one impression and its creative ids; a waterfall (the
// networks a unit asks, in order) per ad unit id; and how the SDK's start goes (its delay,
// result and the country it learns). Read from a JSON file (docs/ads-network-sample.json); a bad
// file is refused with the field that is wrong.
//
//   {"init": {"delay_s": 0.5, "result": "success", "country": "US"},
//    "networks": [{"name": "Heron Ads", "fill": {"interstitial": "nny"}, "latency_s": 0.8,
//                  "failure": {"code": 204, "message": "No fill"}, "revenue": 0.0025,
//                  "creative_ids": ["heron-101"]}],
//    "waterfalls": {"00000000000000a2": ["Heron Ads"], "*": ["Heron Ads"]},
//    "banner_refresh_s": 10}
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnetwork/MediationSdk.h"

namespace platform::adnetwork {

// Whether a network fills its n-th request of a format.
class FillRule {
 public:
  static FillRule On() { return FillRule("y"); }
  static FillRule Off() { return FillRule("n"); }
  // "on", "off", or a pattern of 'y' (fills) and 'n'; nothing for any other text.
  static std::optional<FillRule> Parse(std::string_view text);

  // `attempt` counts from 0.
  bool Fills(std::size_t attempt) const { return _pattern[attempt % _pattern.size()] == 'y'; }
  // "on", "off" or the pattern.
  std::string Text() const;

 private:
  explicit FillRule(std::string pattern) : _pattern(std::move(pattern)) {}
  std::string _pattern;
};

struct TestNetwork {
  std::string name;
  FillRule interstitial = FillRule::On();
  FillRule rewarded = FillRule::On();
  FillRule banner = FillRule::On();
  double latencySeconds = 1.0;
  int failureCode = 204;
  std::string failureMessage = "No fill";
  double revenue = 0.0025;
  std::vector<std::string> creativeIds{"test-creative-1"};  // never empty

  const FillRule& FillOf(AdFormat format) const;
};

enum class InitResult { Success, Failure, Silent };
const char* InitResultName(InitResult result);  // "success", "failure", "silent"

struct TestNetworkSetup {
  static constexpr const char* AnyUnit = "*";
  static constexpr const char* DefaultWaterfall = "default";

  double initDelaySeconds = 0;
  InitResult initResult = InitResult::Success;
  std::string country = "US";
  // How often a shown banner whose automatic refresh runs loads its next ad.
  double bannerRefreshSeconds = 10;
  std::vector<TestNetwork> networks;
  // Ad unit id (or AnyUnit) -> network names in order.
  std::map<std::string, std::vector<std::string>> waterfalls;

  struct Waterfall {
    std::string name;  // the unit id it is listed under, else DefaultWaterfall
    std::vector<const TestNetwork*> networks;
  };
  // The unit's own waterfall, else AnyUnit's, else every network in order.
  Waterfall WaterfallOf(const std::string& unitId) const;
  const TestNetwork* Find(const std::string& name) const;

  // On a fault nothing, and `error` names the field: "networks[1].fill.rewarded: ...".
  static std::optional<TestNetworkSetup> FromJson(std::string_view text, std::string* error);
  static std::optional<TestNetworkSetup> FromFile(const std::string& path, std::string* error);
};

}  // namespace platform::adnetwork
