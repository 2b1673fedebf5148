#include "framework/core/analytics/EventTransmitStrategy.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

std::string WildcardMatcher::ToPattern(const std::string& wildcard) {
  std::string out = "^";
  for (char c : wildcard) {
    if (c == '*') {
      out += ".*";
    } else if (std::string_view(".^$|()[]{}+?\\").find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "$";
}

EventDefinition EventDefinition::Define(const std::string& name, EventRule rule) {
  if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); })) {
    throw std::invalid_argument("Event name cannot be null or empty. (Parameter 'eventName')");
  }
  return {name, std::move(rule)};
}

PriorityEventRule PriorityEventRule::Define(std::shared_ptr<const EventMatcher> matcher, EventRule rule) {
  if (!matcher) throw std::invalid_argument("Value cannot be null. (Parameter 'matcher')");
  return {std::move(matcher), std::move(rule)};
}

EventTransmitStrategy EventTransmitStrategy::Create(const std::optional<std::vector<EventDefinition>>& definitions,
                                                    const std::optional<std::vector<PriorityEventRule>>& priorityRules) {
  EventTransmitStrategy strategy;
  if (!definitions) Log::W("EventTransmitStrategy.Create: eventDefinitions is null, using empty list.");
  for (const auto& d : definitions.value_or(std::vector<EventDefinition>{})) strategy.ExplicitEvents[d.EventName] = d.Rule;
  if (priorityRules) strategy.PriorityRules = *priorityRules;
  return strategy;
}

bool EventTransmitStrategy::IsValidEvent(const std::string& name) const {
  if (name.empty()) return false;
  if (ExplicitEvents.contains(name)) return true;
  return std::any_of(PriorityRules.begin(), PriorityRules.end(), [&](const auto& r) { return r.Matcher->Match(name); });
}

std::optional<EventRule> EventTransmitStrategy::GetRule(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  if (auto it = ExplicitEvents.find(name); it != ExplicitEvents.end()) return it->second;
  for (const auto& r : PriorityRules) {
    if (r.Matcher->Match(name)) return r.Rule;
  }
  return std::nullopt;
}

}  // namespace mavo::sdk::framework
