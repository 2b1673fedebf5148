/*
 * Turns one row of the strategy table into a rule and, on lookup, answers the event options that
 * rule allows. The parser picks a matcher from the event text and a validator from the strategy
 * text, then hands both to a new rule with the row's channel flags. The rule builds its options
 * once its validator first passes, and a mutex guards them because a lookup can write them.
 */
#include "framework/core/analytics/StrategyRule.h"

namespace mavo::sdk::framework {

StrategyRule::StrategyRule(std::shared_ptr<const StrategyValidator> validator, AnalyticsCapabilities capabilities,
                           std::shared_ptr<const EventMatcher> matcher)
    : _validator(std::move(validator)), _capabilities(capabilities), _matcher(std::move(matcher)) {}

std::shared_ptr<StrategyRule> StrategyRule::Explicit(AnalyticsCapabilities capabilities) {
  return std::make_shared<StrategyRule>(std::make_shared<UnlimitedValidator>(), capabilities, nullptr);
}

std::optional<AppEventOptions> StrategyRule::GetAppEventOptions() {
  std::lock_guard lock(_mutex);
  // A pass is remembered through the stored options but a refusal is not, so a refused rule asks
  // its validator again on the next lookup. The lock is held meanwhile: a validator must not call
  // back into the same rule.
  if (_options && !(_validator && _validator->AlwaysVerify())) return _options;
  if (_validator && !_validator->Validate()) return std::nullopt;
  if (!_options) _options = AppEventOptions{_capabilities};
  return _options;
}

int StrategyRuleItem::CompareTo(const std::any& other) const {
  if (const auto* item = std::any_cast<StrategyRuleItem>(&other)) return CompareTo(*item);
  throw StrategyRuleTypeException("Type mismatch: Expected a StrategyRuleItem.");
}

namespace {

bool IsPlainEventChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=' || c == '_' ||
         c == '*';
}

bool IsOn(const std::map<std::string, std::string>& columns, const char* name) {
  auto it = columns.find(name);
  // Exactly "1" switches a channel on; a missing column, "true" or "1 " leaves it off.
  return it != columns.end() && it->second == "1";
}

}  // namespace

std::shared_ptr<const EventMatcher> StrategyRuleParser::CreateEventMatcher(const std::string& event) {
  if (event.empty()) throw std::invalid_argument("empty event");
  // Tested before the scan because "_all_" has only plain characters and would otherwise count as
  // an exact name. Below, "ad_.+" becomes a regex for its '.' and '+', "ad_*" a wildcard, and
  // "ad_show" gets no matcher.
  if (event == "_all_") return std::make_shared<UniversalMatcher>();
  for (char c : event) {
    if (!IsPlainEventChar(c)) return std::make_shared<RegexMatcher>(event);
  }
  if (event.find('*') != std::string::npos) return std::make_shared<WildcardMatcher>(event);
  return nullptr;
}

StrategyRuleParser::Parsed StrategyRuleParser::FromData(const std::map<std::string, std::string>& columns) {
  Parsed parsed;
  auto event = columns.find("event");
  // A missing column counts as an empty event, on which CreateEventMatcher throws before any rule
  // is made.
  parsed.Event = event == columns.end() ? std::string() : event->second;
  parsed.All = parsed.Event == "_all_";
  auto matcher = CreateEventMatcher(parsed.Event);
  const auto flags = AnalyticsCapabilities::Of(IsOn(columns, "firebase"), IsOn(columns, "facebook"),
                                               IsOn(columns, "mavo"), false, IsOn(columns, "td"),
                                               IsOn(columns, "appsflyer"));
  auto strategy = columns.find("strategy");
  parsed.Rule = std::make_shared<StrategyRule>(
      StrategyValidator::Parse(strategy == columns.end() ? std::string_view() : std::string_view(strategy->second)),
      flags, std::move(matcher));
  return parsed;
}

}  // namespace mavo::sdk::framework
