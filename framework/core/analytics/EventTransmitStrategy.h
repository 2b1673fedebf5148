#pragma once
// Event matchers and the per-sink filters transmitters use to choose which events they forward
// and how they convert them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/analytics/contract/AppEventOptions.h"

namespace mavo::sdk::framework {

class EventMatcher {
 public:
  virtual ~EventMatcher() = default;
  virtual bool Match(const std::string& eventName) const = 0;
};

class UniversalMatcher final : public EventMatcher {
 public:
  bool Match(const std::string&) const override { return true; }
};

// Matches when the expression finds a match anywhere in the name. Patterns come from remote
// tables, so they are bounded: at most `MaxPatternLength` characters (longer or malformed ones
// are refused with std::invalid_argument), and a match that runs into the engine's step, depth
// or memory limits answers no match instead of stalling the frame.
class RegexMatcher : public EventMatcher {
 public:
  static constexpr std::size_t MaxPatternLength = 512;
  explicit RegexMatcher(const std::string& pattern);
  ~RegexMatcher() override;
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;
  bool Match(const std::string& eventName) const override;
  const std::string& Pattern() const { return _pattern; }

 private:
  struct Compiled;
  std::string _pattern;
  std::unique_ptr<Compiled> _compiled;
};

// "*" stands for any run of characters; the whole name must match.
class WildcardMatcher final : public RegexMatcher {
 public:
  explicit WildcardMatcher(const std::string& wildcard) : RegexMatcher(ToPattern(wildcard)) {}

 private:
  static std::string ToPattern(const std::string& wildcard);
};

struct EventRule {
  EventNameConvertor NameConvertor;
  EventParamsConvertor ParamsConvertor;
  static EventRule Create(EventNameConvertor name, EventParamsConvertor params) { return {std::move(name), std::move(params)}; }
  static EventRule Default() { return {}; }
};

struct EventDefinition {
  std::string EventName;
  EventRule Rule;
  // A null, empty or blank name is an argument error.
  static EventDefinition Define(const std::string& name, EventRule rule);
};

struct PriorityEventRule {
  std::shared_ptr<const EventMatcher> Matcher;
  EventRule Rule;
  // A missing matcher is an argument error.
  static PriorityEventRule Define(std::shared_ptr<const EventMatcher> matcher, EventRule rule);
};

class EventTransmitStrategy {
 public:
  static EventTransmitStrategy Create(const std::optional<std::vector<EventDefinition>>& definitions,
                                      const std::optional<std::vector<PriorityEventRule>>& priorityRules);
  bool IsValidEvent(const std::string& name) const;
  std::optional<EventRule> GetRule(const std::string& name) const;

  std::map<std::string, EventRule> ExplicitEvents;
  std::vector<PriorityEventRule> PriorityRules;
};

}  // namespace mavo::sdk::framework
