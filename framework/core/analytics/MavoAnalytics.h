#pragma once
// The framework's analytics hub. So far it keeps what it is given (events with their channel
// flags, user properties, exceptions) and writes each as a line of the framework log, which
// also reaches the rolling offline log; exceptions go to crash reporting. Its sinks (Firebase,
// Facebook, the maker's uploader, the transmitters) plug in behind these same calls.
// Main thread.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ExceptionInfo.h"
#include "engine/core/Task.h"
#include "framework/core/analytics/AnalyticsCapabilities.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class MavoAnalytics {
 public:
  struct LoggedEvent {
    std::string name;
    ObjectMap parameters;
    AnalyticsCapabilities capabilities;
  };

  static MavoAnalytics& Instance();

  // The start-up's prepare step: the game's own transmitters are registered here.
  engine::Task<void> Prepare();
  // The start-up's start step; a second call only logs "Analytics already initialized.".
  engine::Task<void> Initialize();
  bool IsInitialized() const { return _initialized; }

  // Null parameters are removed; without options the hub's default flags apply.
  void LogEvent(std::string_view eventName, const ObjectMap& parameters,
                std::optional<AppEventOptions> overrideOptions = std::nullopt);
  engine::Task<void> SetUserProperty(std::string_view key, std::string_view value,
                                     std::optional<AnalyticsCapabilities> overrideCapabilities = std::nullopt);
  void LogException(std::exception_ptr exception);
  void LogException(const engine::ExceptionInfo& exception);
  // An event for the maker's uploader only.
  void LogMavoEvent(std::string_view eventName, const ObjectMap& parameters);
  // Hands the framework's custom signals to remote configuration.
  engine::Task<void> RefreshSdkCustomSignals();

  const std::vector<LoggedEvent>& Events() const { return _events; }
  const std::vector<std::pair<std::string, std::string>>& UserProperties() const { return _properties; }
  // The latest value of a user property, none when it was never set.
  std::optional<std::string> GetUserProperty(std::string_view key) const;

  // Back to the state at process start (tests).
  static void Reset();

 private:
  MavoAnalytics() = default;

  bool _prepared = false;
  bool _initialized = false;
  AnalyticsCapabilities _capabilities = AnalyticsCapabilities::FullCapabilities();
  std::vector<LoggedEvent> _events;
  std::vector<std::pair<std::string, std::string>> _properties;
};

}  // namespace mavo::sdk::framework
