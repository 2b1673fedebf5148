/*
 * Forwards static analytics calls to one Analytics object, chosen anew on each call: the
 * registered one, or the MavoAnalytics singleton while none is registered. The registered pointer
 * is atomic but not owned, so the object must stay alive for as long as calls can reach it.
 */
#include "framework/core/analytics/AnalyticsUtils.h"

#include <atomic>

#include "framework/core/analytics/Analytics.h"
#include "framework/core/analytics/MavoAnalytics.h"

namespace mavo::sdk::framework {
namespace {

std::atomic<Analytics*> gRegistered{nullptr};

// The hub registers itself when it is made; asking for it here makes it on first use.
Analytics* Target() {
  // Loaded once into a local, so the test and the use see the same pointer even if Register runs
  // in between.
  Analytics* registered = gRegistered.load();
  return registered ? registered : &MavoAnalytics::Instance();
}

}  // namespace

void Analytics::LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                           std::optional<std::string> itemName, std::optional<double> value,
                           const ObjectMap& parameters, std::optional<AppEventOptions> overrideOptions) {
  // The named arguments are written into a copy after the caller's entries and win over them:
  // parameters with "value" 1 and a value argument of 2.5 send 2.5. An absent argument leaves the
  // caller's entry as it was.
  ObjectMap all = parameters;
  if (itemCategory) all["item_category"] = ObjectValue(*itemCategory);
  if (itemName) all["item_name"] = ObjectValue(*itemName);
  if (value) all["value"] = ObjectValue(*value);
  LogEvent(eventName, all, std::move(overrideOptions));
}

void AnalyticsUtils::Register(Analytics* analytics) { gRegistered.store(analytics); }
// Null while nothing is registered; unlike Target, this does not fall back to the singleton.
Analytics* AnalyticsUtils::Registered() { return gRegistered.load(); }

void AnalyticsUtils::SetScreen(std::string_view screenName) { Target()->SetScreen(screenName); }

void AnalyticsUtils::LogEvent(std::string_view eventName, const ObjectMap& parameters) {
  Target()->LogEvent(eventName, parameters);
}

void AnalyticsUtils::LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                                std::optional<std::string> itemName, std::optional<double> value,
                                const ObjectMap& parameters) {
  Target()->LogEventEx(eventName, std::move(itemCategory), std::move(itemName), value, parameters);
}

engine::Task<void> AnalyticsUtils::SetUserProperty(std::string_view key, std::string_view value) {
  return Target()->SetUserProperty(key, value);
}

void AnalyticsUtils::LogException(std::exception_ptr exception) { Target()->LogException(exception); }
void AnalyticsUtils::LogFirebase(std::string_view message) { Target()->LogFirebase(message); }

void AnalyticsUtils::LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) {
  Target()->LogMavoEvent(eventName, parameters);
}

std::string AnalyticsUtils::ValueOrUnknown(std::string_view text) {
  return text.empty() ? std::string("unknown") : std::string(text);
}

}  // namespace mavo::sdk::framework
