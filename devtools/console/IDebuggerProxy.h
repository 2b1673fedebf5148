#pragma once
// The console's data source as its view sees it: identity and version values (a snapshot taken
// whenever the framework reports its initialisation), the live account, the ad side and the
// remote configuration, and the extra commands of the first page.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/console/IAdServiceDelegate.h"
#include "devtools/console/IRemoteConfigServiceDelegate.h"
#include "devtools/console/OptionSpec.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/account/types/AuthType.h"

namespace mavo::varozu::debugger {

class IDebuggerProxy : public IAdServiceDelegate, public IRemoteConfigServiceDelegate {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual std::string SdkVersion() const = 0;
  virtual std::string ProductName() const = 0;
  virtual std::string AppVersion() const = 0;
  virtual std::string BundleId() const = 0;
  virtual std::string DeviceId() const = 0;
  virtual std::string PushToken() const = 0;
  virtual std::string FirebaseId() const = 0;
  virtual std::string AdjustId() const = 0;
  virtual std::string Idfa() const = 0;
  virtual std::string GpsAdId() const = 0;
  virtual bool DebugMode() const = 0;
  virtual std::optional<sdk::framework::MavoUser> CurrentUser() const = 0;
  virtual std::optional<sdk::framework::CloudUser> CurrentFirebaseUser() const = 0;
  virtual std::optional<TimePoint> FirebaseTokenLastRefreshTime() const = 0;
  virtual std::vector<std::shared_ptr<sdk::framework::Credential>> Credentials() const = 0;
  virtual std::vector<std::shared_ptr<sdk::framework::Credential>> DiscreteCredentials() const = 0;
  virtual std::optional<sdk::framework::BindCredentialStrategy> GameBindStrategy() const = 0;
  virtual std::vector<OptionSpec> ExtraMainCommands() const = 0;
};

}  // namespace mavo::varozu::debugger
