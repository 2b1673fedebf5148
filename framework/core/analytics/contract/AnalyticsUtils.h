#pragma once
// The static road to the registered analytics service for the framework's own code: the same
// calls as the hub's, without the override arguments. Until a service registers, a call makes
// the hub (the hub, above this road, installs how from its own file); with neither they do nothing.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class Analytics;

class AnalyticsUtils {
 public:
  static void Register(Analytics* analytics);
  static Analytics* Registered();
  // How the hub is made on first use; returns true, for a namespace-scope constant.
  static bool SetDefault(Analytics* (*make)());

  static void SetScreen(std::string_view screenName);
  static void LogEvent(std::string_view eventName, const ObjectMap& parameters);
  static void LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                         std::optional<std::string> itemName, std::optional<double> value,
                         const ObjectMap& parameters);
  static engine::Task<void> SetUserProperty(std::string_view key, std::string_view value);
  static void LogException(std::exception_ptr exception);
  static void LogFirebase(std::string_view message);
  // An event for the maker's own channel only.
  static void LogMavoEvent(std::string_view eventName, const ObjectMap& parameters);
  // "unknown" for an empty text.
  static std::string ValueOrUnknown(std::string_view text);
};

}  // namespace mavo::sdk::framework
