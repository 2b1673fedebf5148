#pragma once
// One rule of the analytics strategy: the channels an event goes to, under a condition, for one
// event name (no matcher) or for the names a matcher accepts. The rule builds its event options
// once and keeps them; a condition that must be asked every time (a user property) is asked on
// every lookup.
#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/core/analytics/StrategyValidator.h"
#include "framework/core/analytics/contract/AnalyticsCapabilities.h"
#include "framework/core/analytics/contract/AppEventOptions.h"

namespace mavo::sdk::framework {

class StrategyRule {
 public:
  StrategyRule(std::shared_ptr<const StrategyValidator> validator, AnalyticsCapabilities capabilities,
               std::shared_ptr<const EventMatcher> matcher);

  // A rule that always applies, for one exact event name.
  static std::shared_ptr<StrategyRule> Explicit(AnalyticsCapabilities capabilities);

  // The options holding only this rule's channels, or none when its condition refuses. A rule
  // without a condition always applies.
  std::optional<AppEventOptions> GetAppEventOptions();

  const std::shared_ptr<const StrategyValidator>& Validator() const { return _validator; }
  AnalyticsCapabilities Capabilities() const { return _capabilities; }
  const std::shared_ptr<const EventMatcher>& Matcher() const { return _matcher; }

 private:
  std::shared_ptr<const StrategyValidator> _validator;
  AnalyticsCapabilities _capabilities;
  std::shared_ptr<const EventMatcher> _matcher;
  std::mutex _mutex;
  std::optional<AppEventOptions> _options;
};

class StrategyRuleTypeException : public std::invalid_argument {
 public:
  explicit StrategyRuleTypeException(const std::string& message)
      : std::invalid_argument("StrategyRuleTypeException: " + message) {}
};

// An event name with its rule, ordered by name.
struct StrategyRuleItem {
  std::string EventName;
  std::shared_ptr<StrategyRule> Rule;

  int CompareTo(const StrategyRuleItem& other) const { return EventName.compare(other.EventName); }
  // Against anything that is not an item: StrategyRuleTypeException.
  int CompareTo(const std::any& other) const;
  bool operator<(const StrategyRuleItem& other) const { return CompareTo(other) < 0; }
};

// One line of the strategy table (column name to cell) as a rule; throws when its event pattern
// cannot be used.
class StrategyRuleParser {
 public:
  struct Parsed {
    std::string Event;
    bool All = false;  // the "_all_" line
    std::shared_ptr<StrategyRule> Rule;
  };
  static Parsed FromData(const std::map<std::string, std::string>& columns);
  static std::shared_ptr<const EventMatcher> CreateEventMatcher(const std::string& event);
};

}  // namespace mavo::sdk::framework
