#pragma once
// The application's protocol: the delegates through which the framework asks it for decisions.
// Each answer is a process-wide object of the application, or null when it supplies none.
#include "framework/core/appspec/CrashRecord.h"

namespace mavo::sdk::framework {

class IGameAttributeDelegate;
class IAccountAuthDelegate;
class IAdsSpecDelegate;
class IAnalyticsDelegate;
class MigrationDelegate;

class IRevaRuvProtocol {
 public:
  virtual ~IRevaRuvProtocol() = default;
  virtual IGameAttributeDelegate* GameAttributeDelegate() const = 0;
  virtual IAccountAuthDelegate* AccountAuthDelegate() const = 0;
  virtual IAdsSpecDelegate* AdsSpecDelegate() const = 0;
  virtual IAnalyticsDelegate* AnalyticsDelegate() const = 0;
  virtual framework::MigrationDelegate* MigrationDelegate() const = 0;
  virtual ICrashMonitor* CrashMonitor() const = 0;
};

}  // namespace mavo::sdk::framework
