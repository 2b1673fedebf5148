#pragma once
// The static road to the analytics hub for the framework's own services: the same calls as the
// hub's, without the override arguments.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class AnalyticsUtils {
 public:
  static void LogEvent(std::string_view eventName, const ObjectMap& parameters);
  // The item category, item name and value, when given, ride as "item_category", "item_name"
  // and "value".
  static void LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                         std::optional<std::string> itemName, std::optional<double> value,
                         const ObjectMap& parameters);
  static engine::Task<void> SetUserProperty(std::string_view key, std::string_view value);
  // An event for the maker's own channel only.
  static void LogMavoEvent(std::string_view eventName, const ObjectMap& parameters);
  // "unknown" for an empty text.
  static std::string ValueOrUnknown(std::string_view text);
};

}  // namespace mavo::sdk::framework
