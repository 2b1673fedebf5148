/*
 * Decides which events are forwarded and with which convertors. An exact name in ExplicitEvents
 * wins; otherwise PriorityRules are tried in vector order and the first match supplies the rule.
 * Matching rests on PCRE2: RegexMatcher compiles its pattern once in the constructor, and
 * WildcardMatcher first rewrites its text as an anchored expression.
 */
#include "framework/core/analytics/EventTransmitStrategy.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {
// Bounds for a single match; the heap figure is in KiB, so 1024 allows 1 MiB. Raising them lets a
// costly pattern hold the calling thread longer.
constexpr uint32_t kMatchLimit = 100000;
constexpr uint32_t kDepthLimit = 2000;
constexpr uint32_t kHeapLimitKiB = 1024;
}  // namespace

// Owns both PCRE2 handles. It is already a complete member when the RegexMatcher constructor
// throws, so its destructor still runs, and both free functions accept null.
struct RegexMatcher::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

RegexMatcher::RegexMatcher(const std::string& pattern) : _pattern(pattern), _compiled(std::make_unique<Compiled>()) {
  if (pattern.size() > MaxPatternLength) {
    throw std::invalid_argument("the pattern is " + std::to_string(pattern.size()) + " characters, more than " +
                                std::to_string(MaxPatternLength));
  }
  int code = 0;
  PCRE2_SIZE offset = 0;
  // The invalid-UTF option lets event names with malformed bytes be searched instead of ending in
  // an error.
  _compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr);
  if (!_compiled->code) {
    std::array<PCRE2_UCHAR, 256> message{};
    pcre2_get_error_message(code, message.data(), message.size());
    throw std::invalid_argument(std::string(reinterpret_cast<const char*>(message.data())) + " at offset " +
                                std::to_string(offset));
  }
  _compiled->context = pcre2_match_context_create(nullptr);
  if (_compiled->context) {
    pcre2_set_match_limit(_compiled->context, kMatchLimit);
    pcre2_set_depth_limit(_compiled->context, kDepthLimit);
    pcre2_set_heap_limit(_compiled->context, kHeapLimitKiB);
  }
}

// Defined here because destroying the unique_ptr needs the complete Compiled type, which the
// header only declares.
RegexMatcher::~RegexMatcher() = default;

bool RegexMatcher::Match(const std::string& eventName) const {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(_compiled->code, nullptr);
  if (!data) return false;
  const int rc = pcre2_match(_compiled->code, reinterpret_cast<PCRE2_SPTR>(eventName.data()), eventName.size(), 0, 0,
                             data, _compiled->context);
  pcre2_match_data_free(data);
  // PCRE2 returns negative codes both for no match and for errors such as an exceeded limit, so
  // all of these answer false.
  return rc >= 0;
}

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
  // all_of is true for an empty range, so this one test covers empty and blank names.
  if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); })) {
    throw std::invalid_argument("Event name cannot be null or empty. (Parameter 'eventName')");
  }
  return {name, std::move(rule)};
}

PriorityEventRule PriorityEventRule::Define(std::shared_ptr<const EventMatcher> matcher, EventRule rule) {
  // IsValidEvent and GetRule call the matcher without a null check, so a null one is refused here.
  if (!matcher) throw std::invalid_argument("Value cannot be null. (Parameter 'matcher')");
  return {std::move(matcher), std::move(rule)};
}

EventTransmitStrategy EventTransmitStrategy::Create(const std::optional<std::vector<EventDefinition>>& definitions,
                                                    const std::optional<std::vector<PriorityEventRule>>& priorityRules) {
  EventTransmitStrategy strategy;
  if (!definitions) Log::W("EventTransmitStrategy.Create: eventDefinitions is null, using empty list.");
  // When a name is defined twice, the later rule replaces the earlier one.
  for (const auto& d : definitions.value_or(std::vector<EventDefinition>{})) strategy.ExplicitEvents[d.EventName] = d.Rule;
  if (priorityRules) strategy.PriorityRules = *priorityRules;
  return strategy;
}

bool EventTransmitStrategy::IsValidEvent(const std::string& name) const {
  if (name.empty()) return false;
  if (ExplicitEvents.contains(name)) return true;
  return std::any_of(PriorityRules.begin(), PriorityRules.end(), [&](const auto& r) { return r.Matcher->Match(name); });
}

// Follows the same order as IsValidEvent, so a name has a rule exactly when it is valid. No value
// means no rule applies, which differs from a rule whose convertors are empty.
std::optional<EventRule> EventTransmitStrategy::GetRule(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  if (auto it = ExplicitEvents.find(name); it != ExplicitEvents.end()) return it->second;
  for (const auto& r : PriorityRules) {
    if (r.Matcher->Match(name)) return r.Rule;
  }
  return std::nullopt;
}

}  // namespace mavo::sdk::framework
