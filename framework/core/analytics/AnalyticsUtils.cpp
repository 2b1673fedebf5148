#include "framework/core/analytics/AnalyticsUtils.h"

#include "framework/core/analytics/MavoAnalytics.h"

namespace mavo::sdk::framework {

void AnalyticsUtils::LogEvent(std::string_view eventName, const ObjectMap& parameters) {
  MavoAnalytics::Instance().LogEvent(eventName, parameters);
}

void AnalyticsUtils::LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                                std::optional<std::string> itemName, std::optional<double> value,
                                const ObjectMap& parameters) {
  ObjectMap all = parameters;
  if (itemCategory) all["item_category"] = ObjectValue(*itemCategory);
  if (itemName) all["item_name"] = ObjectValue(*itemName);
  if (value) all["value"] = ObjectValue(*value);
  MavoAnalytics::Instance().LogEvent(eventName, all);
}

engine::Task<void> AnalyticsUtils::SetUserProperty(std::string_view key, std::string_view value) {
  return MavoAnalytics::Instance().SetUserProperty(key, value);
}

void AnalyticsUtils::LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) {
  MavoAnalytics::Instance().LogMavoEvent(eventName, parameters);
}

std::string AnalyticsUtils::ValueOrUnknown(std::string_view text) {
  return text.empty() ? std::string("unknown") : std::string(text);
}

}  // namespace mavo::sdk::framework
