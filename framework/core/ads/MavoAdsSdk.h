#pragma once
// The abstract ad engine: it starts its mediation service for a user and says which formats it
// serves. The game picks the engine of each launch through its ads description; the ads manager
// drives it. Each engine's units come with its own engine.
#include <optional>
#include <set>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/ads/AdTypes.h"

namespace mavo::sdk::framework {

class MavoAdsSdk {
 public:
  virtual ~MavoAdsSdk() = default;
  // "MAX", "PLEXA", …
  virtual std::string AdPlatform() const = 0;
  // True once the engine's SDK is up for the user (none: without a user).
  virtual engine::Task<bool> InitSdk(std::optional<MavoUser> user) = 0;
  virtual std::set<AdType> GetSupportedAdType() const { return {AdType::Interstitial, AdType::Rewarded, AdType::Banner}; }
  virtual std::optional<std::string> GetConfig(const std::string& key) const = 0;
};

}  // namespace mavo::sdk::framework
