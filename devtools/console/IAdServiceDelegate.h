#pragma once
// The ad side of the console's data source: whether ads are up, the three ad unit ids, the
// seventeen lifecycle hooks (banner, interstitial and rewarded; each read and written through the
// hook it returns) and the ad engine's own debugger command.
#include <string>
#include <vector>

#include "devtools/console/AdStatusInfo.h"
#include "devtools/console/OptionSpec.h"

namespace mavo::varozu::debugger {

class IAdServiceDelegate {
 public:
  virtual ~IAdServiceDelegate() = default;

  virtual bool IsAdsReady() const = 0;
  virtual std::string BannerId() const = 0;
  virtual std::string InterstitialId() const = 0;
  virtual std::string RewardsId() const = 0;

  virtual AdStatusHook& OnBadsLoad() = 0;
  virtual AdStatusHook& OnBadsLoaded() = 0;
  virtual AdStatusHook& OnBadsFailed() = 0;
  virtual AdStatusHook& OnBadsPaid() = 0;
  virtual AdStatusHook& OnBadsClick() = 0;

  virtual AdStatusHook& OnIadsLoad() = 0;
  virtual AdStatusHook& OnIadsLoaded() = 0;
  virtual AdStatusHook& OnIadsFailed() = 0;
  virtual AdStatusHook& OnIadsPaid() = 0;
  virtual AdStatusHook& OnIadsClick() = 0;
  virtual AdStatusHook& OnIadsClose() = 0;

  virtual AdStatusHook& OnRadsLoad() = 0;
  virtual AdStatusHook& OnRadsLoaded() = 0;
  virtual AdStatusHook& OnRadsFailed() = 0;
  virtual AdStatusHook& OnRadsPaid() = 0;
  virtual AdStatusHook& OnRadsClick() = 0;
  virtual AdStatusHook& OnRadsClose() = 0;

  virtual std::vector<OptionSpec> AdsPlatformDebuggers() const = 0;
};

}  // namespace mavo::varozu::debugger
