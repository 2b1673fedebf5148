/*
 * Forwards static logging calls to one process-wide analytics service and builds the enriched form
 * of an event. Each forwarding call looks its target up afresh: the registered service first,
 * otherwise whatever the installed maker returns. With neither, the call is dropped rather than
 * queued.
 */
#include "framework/core/analytics/contract/AnalyticsUtils.h"

#include <atomic>

#include "framework/core/analytics/contract/Analytics.h"

namespace mavo::sdk::framework {
namespace {

// Both pointers are constant-initialised to null, so a value stored by another file's static
// initialiser is not overwritten later. Neither pointer is owned here.
std::atomic<Analytics*> gRegistered{nullptr};
std::atomic<Analytics* (*)()> gMakeDefault{nullptr};

// The hub registers itself when it is made; asking for it here makes it on first use.
Analytics* Target() {
  if (Analytics* registered = gRegistered.load()) return registered;
  Analytics* (*make)() = gMakeDefault.load();
  // The result is not stored here, so the maker runs again on each call until something calls
  // Register.
  return make ? make() : nullptr;
}

}  // namespace

void Analytics::LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                           std::optional<std::string> itemName, std::optional<double> value,
                           const ObjectMap& parameters, std::optional<AppEventOptions> overrideOptions) {
  // Presence is what counts: a value of 0.0 or an empty category still takes the path below.
  if (!itemCategory && !itemName && !value) {  // nothing to add: the parameters go as they are
    LogEvent(eventName, parameters, std::move(overrideOptions));
    return;
  }
  // The caller's map is const, so the additions go into a copy. A given argument replaces an entry
  // of the same name: {"value": 1} with value 2.5 is logged as 2.5.
  ObjectMap all = parameters;
  if (itemCategory) all["item_category"] = ObjectValue(*itemCategory);
  if (itemName) all["item_name"] = ObjectValue(*itemName);
  if (value) all["value"] = ObjectValue(*value);
  LogEvent(eventName, all, std::move(overrideOptions));
}

// Storing null brings the maker back into use.
void AnalyticsUtils::Register(Analytics* analytics) { gRegistered.store(analytics); }
Analytics* AnalyticsUtils::Registered() { return gRegistered.load(); }

bool AnalyticsUtils::SetDefault(Analytics* (*make)()) {
  gMakeDefault.store(make);
  return true;
}

void AnalyticsUtils::SetScreen(std::string_view screenName) {
  if (Analytics* target = Target()) target->SetScreen(screenName);
}

void AnalyticsUtils::LogEvent(std::string_view eventName, const ObjectMap& parameters) {
  if (Analytics* target = Target()) target->LogEvent(eventName, parameters);
}

void AnalyticsUtils::LogEventEx(std::string_view eventName, std::optional<std::string> itemCategory,
                                std::optional<std::string> itemName, std::optional<double> value,
                                const ObjectMap& parameters) {
  if (Analytics* target = Target())
    target->LogEventEx(eventName, std::move(itemCategory), std::move(itemName), value, parameters);
}

engine::Task<void> AnalyticsUtils::SetUserProperty(std::string_view key, std::string_view value) {
  Analytics* target = Target();
  // Without a target the task is already complete, so a caller awaiting it is not held up.
  return target ? target->SetUserProperty(key, value) : engine::CompletedTask();
}

void AnalyticsUtils::LogException(std::exception_ptr exception) {
  if (Analytics* target = Target()) target->LogException(exception);
}

void AnalyticsUtils::LogFirebase(std::string_view message) {
  if (Analytics* target = Target()) target->LogFirebase(message);
}

void AnalyticsUtils::LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) {
  if (Analytics* target = Target()) target->LogMavoEvent(eventName, parameters);
}

std::string AnalyticsUtils::ValueOrUnknown(std::string_view text) {
  return text.empty() ? std::string("unknown") : std::string(text);
}

}  // namespace mavo::sdk::framework
