#pragma once
// What the attribution transmitter forwards: the listed events (each with its parameter rule) and
// those a priority matcher accepts, and how it starts the SDK. Built by the application; read-only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/core/analytics/contract/AppEventOptions.h"

namespace mavo::sdk::framework {

struct AppsflyerEventRule {
  EventParamsConvertor Convertor;  // empty: the parameters go as they are

  static const AppsflyerEventRule& Default();
  // "value" (or, without one, "revenue") moves to "af_revenue"; the input is not changed.
  static const AppsflyerEventRule& Revenue();
  static std::optional<ObjectMap> ValueToAfRevenue(const std::optional<ObjectMap>& parameters);
};

struct AppsflyerEventDefinition {
  std::string EventName;
  AppsflyerEventRule Rule;
  static AppsflyerEventDefinition Define(std::string eventName,
                                         std::optional<AppsflyerEventRule> rule = std::nullopt) {
    return {std::move(eventName), rule ? std::move(*rule) : AppsflyerEventRule::Default()};
  }
};

class AppsFlyerStrategy {
 public:
  using Matchers = std::vector<std::shared_ptr<const EventMatcher>>;
  AppsFlyerStrategy(std::map<std::string, AppsflyerEventRule> explicitEvents, std::optional<Matchers> priorityMatchers)
      : _explicit(std::move(explicitEvents)), _matchers(priorityMatchers ? std::move(*priorityMatchers) : Matchers{}) {}
  // Two definitions of one name are a caller error (std::invalid_argument).
  static AppsFlyerStrategy Create(const std::vector<AppsflyerEventDefinition>& definitions,
                                  std::optional<Matchers> priorityMatchers = std::nullopt);

  const std::map<std::string, AppsflyerEventRule>& ExplicitEvents() const { return _explicit; }
  const Matchers& PriorityMatchers() const { return _matchers; }

 private:
  std::map<std::string, AppsflyerEventRule> _explicit;
  Matchers _matchers;
};

struct AppsFlyerConfig {
  std::string DevKey;  // an application secret: handed to the SDK, never logged
  std::string AppId;
  AppsFlyerStrategy Strategy{{}, std::nullopt};
  bool DebugMode = false;
};

}  // namespace mavo::sdk::framework
