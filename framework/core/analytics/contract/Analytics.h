/*
 * Declares the calls an analytics service must answer: events, screens, user properties,
 * exceptions and messages. LogEventEx alone has a shared body, which folds its extra arguments
 * into the parameter map and ends in the virtual LogEvent, so an implementation gets it by writing
 * LogEvent.
 */
#pragma once
// The framework's abstract analytics service; the static facade `AnalyticsUtils` forwards to the
// one registered with it (the hub).
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "framework/core/analytics/contract/AnalyticsCapabilities.h"
#include "framework/core/analytics/contract/AppEventOptions.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual bool ReleaseMode() const = 0;
  virtual engine::Task<std::string> GetAppInstanceId() = 0;
  // An absent override is how a caller leaves the channel choice to the implementation. C++ takes
  // default arguments from the static type of the call, so an overriding method that states
  // another default would behave differently when called through this base.
  virtual void SetScreen(std::string_view screenName,
                         std::optional<AnalyticsCapabilities> overrideCapabilities = std::nullopt) = 0;
  virtual void LogEvent(std::string_view eventName, const ObjectMap& parameters,
                        std::optional<AppEventOptions> overrideOptions = std::nullopt) = 0;
  // "item_category", "item_name" and "value" join the parameters when given.
  virtual void LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                          std::optional<std::string> itemName, std::optional<double> value,
                          const ObjectMap& parameters, std::optional<AppEventOptions> overrideOptions = std::nullopt);
  virtual engine::Task<void> SetUserProperty(std::string_view key, std::string_view value,
                                             std::optional<AnalyticsCapabilities> overrideCapabilities = std::nullopt) = 0;
  virtual void LogException(std::exception_ptr exception) = 0;
  virtual void LogFirebase(std::string_view message) = 0;
  virtual void LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) = 0;
};

}  // namespace mavo::sdk::framework
