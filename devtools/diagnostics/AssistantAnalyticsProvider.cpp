/*
 * Turns the recorder's history into a validated snapshot. LoadSnapshot loads the JSON rule set at
 * most once, lets ReadRecords merge events and property changes into one list ordered by sequence,
 * and lets BuildSnapshot attach a result to each event and count the outcomes. A rule set holds
 * exact event names, which are tried first, and patterns whose captured variables join the event's
 * parameters while it is checked. Per-event statistics are a separate step over records that are
 * already validated. A rule file that can't be used is logged and leaves the records unvalidated
 * rather than making the load fail.
 */
#include "devtools/diagnostics/AssistantAnalyticsProvider.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <set>
#include <unordered_map>

#include <boost/regex.hpp>
#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/storage/Json.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"

namespace devtools {

using mavo::sdk::framework::Log;
using Json = nlohmann::ordered_json;

namespace {

std::string Lower(std::string text) {
  // The cast matters where char is signed: std::tolower is undefined for the negative values that
  // bytes above 127 would have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Null and the empty string count as missing. 0 and false are real values and do not.
bool IsMissing(const AssistantAnalyticsValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return true;
  if (const auto* s = std::get_if<std::string>(&value)) return s->empty();
  return false;
}

// The whole text must be a decimal number that fits: "+5" gives 5, while "", "+", "5.0", "5 " and
// an overflowing number give nothing.
std::optional<int64_t> ParseInt64(const std::string& text) {
  int64_t v = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // std::from_chars reads a leading minus but not a plus, so the plus is stepped over by hand.
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return v;
}

// std::from_chars ignores the locale, so "1.5" and "1e3" parse everywhere and "1,5" never does. It
// also reads "nan", which is why Compare has to test for it.
std::optional<double> ParseDouble(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      std::isspace(static_cast<unsigned char>(text.back())))
    return std::nullopt;
  double v = 0;
  const char* begin = text.data();
  // Reading the first character is allowed because empty text has already returned. For "+" alone
  // the range becomes empty and from_chars rejects it.
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// Century years are leap only when 400 divides them: 1900 is not, 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Expects eight digits as year, month and day. "20240229" passes because February gets 28 + 1 days
// in 2024, and "20230229" fails. The digit test runs first, since std::stoi would throw on
// letters.
bool IsDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(4, 2)), d = std::stoi(text.substr(6, 2));
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month range must be settled before days[m - 1] is read, or month 0 or 13 would index
  // outside the table.
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  const int max = days[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
  return d <= max;
}

// A number is true only when it is exactly 1, so 2 reads as false and not as unreadable. Every
// string is readable too: "1" and "true" in any letter case are true, the rest false. Null, float
// and double give nothing.
std::optional<bool> ToBool(const AssistantAnalyticsValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<int32_t>(&value)) return *i == 1;
  if (const auto* l = std::get_if<int64_t>(&value)) return *l == 1;
  if (const auto* s = std::get_if<std::string>(&value)) return *s == "1" || Lower(*s) == "true";
  return std::nullopt;
}

// Null and bool have no numeric reading, and text has one only if ParseDouble takes all of it. An
// int64_t beyond 2^53 may be rounded on the way.
std::optional<double> ToDouble(const AssistantAnalyticsValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return *i;
  if (const auto* l = std::get_if<int64_t>(&value)) return static_cast<double>(*l);
  if (const auto* f = std::get_if<float>(&value)) return *f;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return ParseDouble(*s);
  return std::nullopt;
}

std::string Join(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
  return out;
}

bool Contains(const std::vector<std::string>& values, const std::string& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// ---- reading the rule file ----

template <class E>
E ReadEnum(const Json& j, const std::vector<const char*>& names, E fallback) {
  // A number is taken directly as the enumerator's value, without a look at the names.
  if (j.is_number_integer()) return static_cast<E>(j.get<int>());
  if (j.is_string()) {
    const std::string text = Lower(j.get<std::string>());
    // The position in names becomes the enumerator's value, so each list passed in must follow the
    // order of its enum. "ge" is found at index 3 of the operator list and becomes the enumerator
    // with value 3.
    for (size_t i = 0; i < names.size(); ++i)
      if (text == Lower(names[i])) return static_cast<E>(static_cast<int>(i));
    // The exception leaves CreateFromJson and is caught in LoadCalibration, so one misspelled name
    // drops the whole rule set and not just its own rule.
    throw std::invalid_argument("unknown enumeration value '" + j.get<std::string>() + "'");
  }
  if (j.is_null()) return fallback;
  throw std::invalid_argument("an enumeration value must be a name or a number");
}

// Entries that are not strings keep their JSON text, so 1 becomes "1" and equals the text of an
// integer parameter 1. Anything but an array gives an empty list: for a rule's own values that
// switches the check off, for a parameter match nothing can then satisfy it.
std::vector<std::string> ReadTexts(const Json& j) {
  std::vector<std::string> out;
  if (!j.is_array()) return out;
  for (const auto& v : j) out.push_back(v.is_string() ? v.get<std::string>() : v.dump());
  return out;
}

AssistantAnalyticsValue ReadValue(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  // Integers are tested before numbers in general, which would turn them into doubles. 5 becomes
  // an int32_t and 3000000000, which doesn't fit, an int64_t.
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    return v;
  }
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_null()) return std::monostate{};
  // Arrays and objects are kept as their JSON text.
  return j.dump();
}

// Absent keys, null values and a j that is not an object all come back as null, so callers can
// look into nested parts without testing each level. The pointer leads into j and is good only
// while j lives unchanged.
const Json* Field(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  return &*it;
}

// An absent entry means there is no requirement. An object, even an empty one, is a requirement
// and will be checked.
std::optional<AssistantAnalyticsParamMatch> ReadParamMatch(const Json* j) {
  if (!j || !j->is_object()) return std::nullopt;
  AssistantAnalyticsParamMatch m;
  if (const Json* t = Field(*j, "target_params"); t && t->is_string()) m.TargetParams = t->get<std::string>();
  if (const Json* v = Field(*j, "valid_values")) m.ValidValues = ReadTexts(*v);
  return m;
}

// TargetValue may contain {name} placeholders. They stay as they are here and are filled in for
// each event during validation.
std::optional<AssistantAnalyticsPropertyMatch> ReadPropertyMatch(const Json* j) {
  if (!j || !j->is_object()) return std::nullopt;
  AssistantAnalyticsPropertyMatch m;
  if (const Json* t = Field(*j, "target_key"); t && t->is_string()) m.TargetKey = t->get<std::string>();
  if (const Json* t = Field(*j, "target_value"); t && t->is_string()) m.TargetValue = t->get<std::string>();
  return m;
}

// Keys that are absent or null leave the rule's default members alone. The top-level params_match
// and property_match apply when the parameter is present, those under condition when a Conditional
// parameter is missing.
AssistantAnalyticsParamRule ReadRule(const Json& j) {
  AssistantAnalyticsParamRule rule;
  if (const Json* o = Field(j, "option"))
    rule.Option = ReadEnum(*o, {"Required", "Optional", "Conditional"}, AssistantAnalyticsParamOption::Required);
  if (const Json* t = Field(j, "field_type"))
    rule.ParamType = ReadEnum(*t, {"String", "Int", "Double", "Boolean", "Timestamp", "Date"},
                              AssistantAnalyticsParamType::String);
  if (const Json* v = Field(j, "valid_values")) rule.ValidValues = ReadTexts(*v);
  if (const Json* c = Field(j, "comparison"); c && c->is_object()) {
    AssistantAnalyticsParamComparison comparison;
    if (const Json* op = Field(*c, "operator"))
      comparison.Operator = ReadEnum(*op, {"Eq", "Ne", "Gt", "Ge", "Lt", "Le"}, AssistantAnalyticsCompareOperator::Eq);
    if (const Json* v = Field(*c, "value")) comparison.Value = ReadValue(*v);
    rule.Comparison = comparison;
  }
  rule.ParamMatch = ReadParamMatch(Field(j, "params_match"));
  rule.PropertyMatch = ReadPropertyMatch(Field(j, "property_match"));
  if (const Json* c = Field(j, "condition"); c && c->is_object()) {
    AssistantAnalyticsParamCondition condition;
    condition.ParamMatch = ReadParamMatch(Field(*c, "params_match"));
    condition.PropertyMatch = ReadPropertyMatch(Field(*c, "property_match"));
    rule.Condition = condition;
  }
  return rule;
}

// ordered_json keeps the order of the file, so the rules come out in that order. A rule that is
// not an object still gets an entry, with default members, because Field finds nothing in it.
AssistantAnalyticsRuleList ReadRules(const Json* j) {
  AssistantAnalyticsRuleList rules;
  if (!j || !j->is_object()) return rules;
  for (const auto& [name, rule] : j->items()) rules.emplace_back(name, ReadRule(rule));
  return rules;
}

std::string ReplaceVariables(std::string text, const AssistantAnalyticsParameters& variables) {
  for (const auto& [name, value] : variables) {
    const std::string placeholder = "{" + name + "}";
    const std::string replacement = AssistantAnalyticsValueText(value);
    // The search goes on behind the inserted text, so a value that contains its own placeholder
    // can't loop forever. With stage = 3, "{stage}_done" becomes "3_done".
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + replacement.size()))
      text.replace(at, placeholder.size(), replacement);
  }
  return text;
}

}  // namespace

// These are the names ReadEnum accepts for an operator, so a validation message uses the
// vocabulary of the rule file.
const char* ToString(AssistantAnalyticsCompareOperator op) {
  switch (op) {
    case AssistantAnalyticsCompareOperator::Eq: return "Eq";
    case AssistantAnalyticsCompareOperator::Ne: return "Ne";
    case AssistantAnalyticsCompareOperator::Gt: return "Gt";
    case AssistantAnalyticsCompareOperator::Ge: return "Ge";
    case AssistantAnalyticsCompareOperator::Lt: return "Lt";
    case AssistantAnalyticsCompareOperator::Le: return "Le";
  }
  return "?";
}

// The common text form behind value lists, matches, messages and value counts. Comparing by it
// makes the integer 1 and the string "1" equal, and null and the empty string as well.
std::string AssistantAnalyticsValueText(const AssistantAnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "";
        else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else return fmt::format("{}", v);
      },
      value);
}

// ---- results ----

const std::shared_ptr<const AssistantAnalyticsCalibrationResult>& AssistantAnalyticsCalibrationResult::Ignored() {
  // Built on first use and never deleted, so the reference stays usable even while other static
  // objects are being destroyed. Events without a rule share this one object.
  static const auto* ignored = new std::shared_ptr<const AssistantAnalyticsCalibrationResult>(
      std::make_shared<AssistantAnalyticsCalibrationResult>(AssistantAnalyticsCalibrationStatus::Ignore, Issues{}));
  return *ignored;
}

const std::shared_ptr<const AssistantAnalyticsCalibrationResult>& AssistantAnalyticsCalibrationResult::Successful() {
  static const auto* successful = new std::shared_ptr<const AssistantAnalyticsCalibrationResult>(
      std::make_shared<AssistantAnalyticsCalibrationResult>(AssistantAnalyticsCalibrationStatus::Success, Issues{}));
  return *successful;
}

// No issues means the shared success object. One Fail outweighs any number of warnings, so a
// Warning on one parameter and a Fail on another give Fail.
AssistantAnalyticsResultPtr AssistantAnalyticsCalibrationResult::FromIssues(Issues issues) {
  if (issues.empty()) return Successful();
  bool fail = false;
  for (const auto& [name, issue] : issues) fail = fail || issue.Severity == AssistantAnalyticsIssueSeverity::Fail;
  return std::make_shared<AssistantAnalyticsCalibrationResult>(
      fail ? AssistantAnalyticsCalibrationStatus::Fail : AssistantAnalyticsCalibrationStatus::Warning, std::move(issues));
}

const std::shared_ptr<const AssistantAnalyticsProperties>& AssistantAnalyticsRecordItem::EmptyProperties() {
  // Validation dereferences a record's Properties without a null test, so a record with no known
  // state needs a map such as this one to point at.
  static const auto* empty =
      new std::shared_ptr<const AssistantAnalyticsProperties>(std::make_shared<AssistantAnalyticsProperties>());
  return *empty;
}

// ---- comparison ----

bool AssistantAnalyticsParamComparison::Compare(AssistantAnalyticsParamType type, const AssistantAnalyticsValue& value) const {
  // c takes the sign of the parameter against the rule's Value, and the operator is applied to it
  // at the end. 5 against 3 gives c = 1, so Ne, Gt and Ge hold.
  int c = 0;
  if (type == AssistantAnalyticsParamType::Boolean) {
    const auto a = ToBool(value), b = ToBool(Value);
    // When either side can't be read, the comparison fails whatever the operator is, Ne included.
    if (!a || !b) return false;
    c = static_cast<int>(*a) - static_cast<int>(*b);
  } else if (type == AssistantAnalyticsParamType::String) {
    // Null sorts before every text and equals another null: null against "a" gives 0 - 1 = -1. Two
    // texts are compared character by character, so "10" comes before "9".
    const bool aNone = std::holds_alternative<std::monostate>(value), bNone = std::holds_alternative<std::monostate>(Value);
    if (aNone || bNone) c = static_cast<int>(!aNone) - static_cast<int>(!bNone);
    else c = AssistantAnalyticsValueText(value).compare(AssistantAnalyticsValueText(Value));
  } else {
    // Int, Double, Timestamp and Date all compare as numbers. For a date of eight digits, year
    // first, the larger number is also the later day.
    const auto a = ToDouble(value), b = ToDouble(Value);
    // NaN is neither below nor above anything, so without this test c would be 0 and NaN would
    // pass as equal to any number.
    if (!a || !b || std::isnan(*a) || std::isnan(*b)) return false;
    c = *a < *b ? -1 : (*a > *b ? 1 : 0);
  }
  switch (Operator) {
    case AssistantAnalyticsCompareOperator::Eq: return c == 0;
    case AssistantAnalyticsCompareOperator::Ne: return c != 0;
    case AssistantAnalyticsCompareOperator::Gt: return c > 0;
    case AssistantAnalyticsCompareOperator::Ge: return c >= 0;
    case AssistantAnalyticsCompareOperator::Lt: return c < 0;
    case AssistantAnalyticsCompareOperator::Le: return c <= 0;
  }
  return false;
}

// ---- patterns ----

struct AssistantAnalyticsPatternEventRule::Compiled {
  // Defined here, so the regex type stays an internal matter of this source file.
  boost::regex expression;
};

// Caches its outcome in the rule although it is const. The flag is set before the work, so a bad
// pattern is tried and logged once and then just misses. Nothing locks here; the calibration
// constructor compiles every pattern, after which Match only reads the cache.
bool AssistantAnalyticsPatternEventRule::Compile() const {
  if (_compileTried) return _compiled != nullptr;
  _compileTried = true;
  // Match reports a hit by returning variables, so a pattern without any could not be told from a
  // miss and is not compiled.
  if (EventPattern.empty() || Variables.empty()) return false;
  // The text around the placeholders is not escaped, so it is read as regular expression syntax
  // too.
  std::string source = EventPattern;
  for (const auto& [name, variable] : Variables) {
    const std::string placeholder = "{" + name + "}";
    // Each placeholder becomes a named group that Match later looks up by the variable's name.
    // "stage_{id}_clear" with the match "[0-9]+" ends up as "^stage_(?<id>[0-9]+)_clear$".
    const std::string group = "(?<" + name + ">" + variable.Match + ")";
    for (size_t at = source.find(placeholder); at != std::string::npos; at = source.find(placeholder, at + group.size()))
      source.replace(at, placeholder.size(), group);
  }
  source = "^" + source + "$";
  // Measured after expansion, because the variables' own expressions make the source grow. The two
  // anchors count as well.
  if (source.size() > MaxPatternLength) {
    Log::W("[AssistantAnalyticsProvider] event pattern skipped: longer than " + std::to_string(MaxPatternLength) +
               " characters: " + EventPattern.substr(0, 64),
           "AssistantGate");
    return false;
  }
  try {
    auto compiled = std::make_shared<Compiled>();
    compiled->expression = boost::regex(source, boost::regex::perl);
    // Stored only once the expression has been built, so _compiled is either null or ready for
    // use.
    _compiled = std::move(compiled);
  } catch (const std::exception& e) {
    Log::W("[AssistantAnalyticsProvider] event pattern skipped: not a valid expression: " + EventPattern + " (" +
               e.what() + ")",
           "AssistantGate");
  }
  return _compiled != nullptr;
}

// An empty result means no match. On a match every variable of the pattern gets an entry, whatever
// its group held.
AssistantAnalyticsParameters AssistantAnalyticsPatternEventRule::Match(const std::string& eventName) const {
  AssistantAnalyticsParameters variables;
  // The cheap tests come first, and Compile must have returned true before _compiled is
  // dereferenced below.
  if (EventPattern.empty() || Variables.empty() || eventName.size() > MaxEventNameLength || !Compile()) return variables;
  boost::smatch match;
  try {
    // The library bounds the work of one match and throws past it, so a costly pattern only misses.
    if (!boost::regex_match(eventName, match, _compiled->expression)) return variables;
  } catch (const std::exception&) {
    return variables;
  }
  for (const auto& [name, variable] : Variables) {
    // A group that took no part in the match leaves empty text. The variable still exists then,
    // but validation treats it as missing.
    const auto& group = match[name];
    const std::string text = group.matched ? group.str() : std::string();
    // "12" becomes the integer 12. Text that isn't an int32_t, such as "12a", stays a string, so
    // the variable is kept and an Int rule for it reports an invalid type.
    if (variable.Type == "int") {
      int32_t v = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) variables[name] = v;
      else variables[name] = text;
    } else if (variable.Type == "double") {
      if (auto d = ParseDouble(text)) variables[name] = *d;
      else variables[name] = text;
    } else if (variable.Type == "boolean") {
      // Only "true" counts here, in any letter case. Unlike in ToBool, "1" gives false.
      variables[name] = Lower(text) == "true";
    } else {
      variables[name] = text;
    }
  }
  return variables;
}

// ---- validation ----

AssistantAnalyticsEventValidator::AssistantAnalyticsEventValidator(
    std::shared_ptr<const AssistantAnalyticsCalibrationConfig> config)
    : _config(std::move(config)) {
  if (!_config) return;
  // The map holds pointers into the rule list. They stay good because _config keeps the list alive
  // and gives only const access to it.
  for (const auto& [name, rules] : _config->ExplicitRules) _explicit.emplace(name, &rules);
}

// An exact name wins over all patterns, and among the patterns the first one in file order that
// captures anything decides. Later patterns are not consulted even if its rules report issues.
AssistantAnalyticsResultPtr AssistantAnalyticsEventValidator::Validate(const AssistantAnalyticsRecordItem& item) const {
  if (item.Kind != AssistantAnalyticsRecordKind::Event || item.EventName.empty() || !_config)
    return AssistantAnalyticsCalibrationResult::Ignored();
  if (auto it = _explicit.find(item.EventName); it != _explicit.end()) return ValidateParameters(item, *it->second, {});
  for (const auto& pattern : _config->PatternRules) {
    auto variables = pattern.Match(item.EventName);
    if (!variables.empty()) return ValidateParameters(item, pattern.Rules, variables);
  }
  return AssistantAnalyticsCalibrationResult::Ignored();
}

// The first four types look at the stored type and convert nothing: "5" is no Int, while an
// integer is accepted as Double but a double not as Int. Timestamp and Date go by the text, so
// numbers and strings both qualify.
bool AssistantAnalyticsEventValidator::CheckType(AssistantAnalyticsParamType type, const AssistantAnalyticsValue& value,
                                                 int64_t nowSeconds) {
  switch (type) {
    case AssistantAnalyticsParamType::String: return std::holds_alternative<std::string>(value);
    case AssistantAnalyticsParamType::Boolean: return std::holds_alternative<bool>(value);
    case AssistantAnalyticsParamType::Int:
      return std::holds_alternative<int32_t>(value) || std::holds_alternative<int64_t>(value);
    case AssistantAnalyticsParamType::Double:
      return std::holds_alternative<int32_t>(value) || std::holds_alternative<int64_t>(value) ||
             std::holds_alternative<float>(value) || std::holds_alternative<double>(value);
    case AssistantAnalyticsParamType::Timestamp: {
      const auto v = ParseInt64(AssistantAnalyticsValueText(value));
      if (!v) return false;
      // Seconds and milliseconds have ranges that don't overlap, so the size alone tells the unit,
      // and a number between them such as 3000000000 fails. Up to 300 seconds ahead of now is
      // tolerated: at 1700000000, 1700000300 passes and 1700000301 does not.
      if (*v >= 1000000000LL && *v <= 2147483647LL) return *v <= nowSeconds + 300;
      if (*v >= 1000000000000LL && *v <= 2147483647000LL) return *v <= nowSeconds * 1000 + 300000;
      return false;
    }
    case AssistantAnalyticsParamType::Date: return IsDate(AssistantAnalyticsValueText(value));
  }
  return false;
}

// Walks the rules, not the parameters, so a parameter without a rule is never reported. The checks
// on one parameter stop at the first that fails, which leaves at most one issue per name.
AssistantAnalyticsResultPtr AssistantAnalyticsEventValidator::ValidateParameters(
    const AssistantAnalyticsRecordItem& item, const AssistantAnalyticsRuleList& rules,
    const AssistantAnalyticsParameters& variables) const {
  // Marks issues found through a pattern. Validate passes variables on only when a pattern
  // captured some, so an empty map means an explicit rule.
  const bool segment = !variables.empty();
  // A copy, so the captured variables don't end up in the record itself. A variable replaces a
  // parameter of the same name.
  AssistantAnalyticsParameters working = item.Parameters;
  for (const auto& [name, value] : variables) working[name] = value;
  // Read once, so all timestamps of the event are judged against one moment. That moment is the
  // time of validation, not item.Time.
  const int64_t now = std::time(nullptr);
  AssistantAnalyticsCalibrationResult::Issues issues;
  auto record = [&](const std::string& name, AssistantAnalyticsIssueSeverity severity, std::string message) {
    issues[name] = AssistantAnalyticsParamIssue{name, severity, std::move(message), segment};
  };
  auto checkParamMatch = [&](const std::string& name, const AssistantAnalyticsParamMatch& match) {
    auto it = working.find(match.TargetParams);
    // A missing target fails in the same way as a wrong value. The issue is filed under the
    // dependent parameter, not under the target.
    if (it != working.end() && !IsMissing(it->second) && Contains(match.ValidValues, AssistantAnalyticsValueText(it->second)))
      return true;
    record(name, AssistantAnalyticsIssueSeverity::Fail,
           "Parameter [" + name + "] requires that the value of parameter [" + match.TargetParams + "] to be " +
               Join(match.ValidValues) + ".");
    return false;
  };
  auto checkPropertyMatch = [&](const std::string& name, const AssistantAnalyticsPropertyMatch& match) {
    // Only captured variables fill the placeholders, not the event's other parameters. They go in
    // by value: an int variable captured from "007" turns "ch_{id}" into "ch_7".
    const std::string expected = ReplaceVariables(match.TargetValue, variables);
    // Looks in the property state attached to this record, not in the latest one.
    auto it = item.Properties->find(match.TargetKey);
    if (it != item.Properties->end() && it->second == expected) return true;
    record(name, AssistantAnalyticsIssueSeverity::Fail,
           "Parameter [" + name + "] requires that the value of property [" + match.TargetKey + "] to be " + expected +
               ".");
    return false;
  };
  for (const auto& [name, rule] : rules) {
    auto it = working.find(name);
    if (it == working.end() || IsMissing(it->second)) {
      // A missing Optional parameter falls through both branches and is accepted without an issue.
      if (rule.Option == AssistantAnalyticsParamOption::Required) {
        record(name, AssistantAnalyticsIssueSeverity::Fail, "Required parameter is missing");
      } else if (rule.Option == AssistantAnalyticsParamOption::Conditional) {
        if (!rule.Condition) {
          // The only warning this method files. An event with nothing worse ends with status
          // Warning.
          record(name, AssistantAnalyticsIssueSeverity::Warning, "Conditional parameter is missing");
        } else {
          const bool ok = !rule.Condition->ParamMatch || checkParamMatch(name, *rule.Condition->ParamMatch);
          if (ok && rule.Condition->PropertyMatch) checkPropertyMatch(name, *rule.Condition->PropertyMatch);
        }
      }
      continue;
    }
    const AssistantAnalyticsValue& value = it->second;
    // The type is tested first because Compare converts freely: the string "5" under an Int rule
    // would otherwise pass a numeric comparison.
    if (!CheckType(rule.ParamType, value, now)) {
      record(name, AssistantAnalyticsIssueSeverity::Fail, "Invalid parameter type");
    } else if (!rule.ValidValues.empty() && !Contains(rule.ValidValues, AssistantAnalyticsValueText(value))) {
      record(name, AssistantAnalyticsIssueSeverity::Fail,
             "Invalid parameter value! Expected: " + Join(rule.ValidValues));
    } else if (rule.Comparison && !rule.Comparison->Compare(rule.ParamType, value)) {
      record(name, AssistantAnalyticsIssueSeverity::Fail,
             fmt::format("Invalid parameter value! Should be {0} {1}", ToString(rule.Comparison->Operator),
                         AssistantAnalyticsValueText(rule.Comparison->Value)));
    } else {
      // A match the rule doesn't state counts as met. After a failed parameter match the property
      // match is skipped, since its message would replace the first one under the same name.
      const bool ok = !rule.ParamMatch || checkParamMatch(name, *rule.ParamMatch);
      if (ok && rule.PropertyMatch) checkPropertyMatch(name, *rule.PropertyMatch);
    }
  }
  return AssistantAnalyticsCalibrationResult::FromIssues(std::move(issues));
}

// ---- calibration ----

AssistantAnalyticsCalibration::AssistantAnalyticsCalibration(std::shared_ptr<const AssistantAnalyticsCalibrationConfig> config)
    : _config(std::move(config)), _validator(_config) {
  // The config must not be null here, although the validator alone would accept that. Only
  // explicit events become expected ones, as a pattern doesn't name a definite event.
  for (const auto& [name, rules] : _config->ExplicitRules) {
    AssistantAnalyticsExpectedEvent expected{name, {}};
    for (const auto& [param, rule] : rules) expected.ParameterNames.push_back(param);
    _expected.push_back(std::move(expected));
  }
  // Invalid patterns say so once, at load.
  for (const auto& pattern : _config->PatternRules) pattern.Compile();
}

// Throws on malformed JSON and on unknown enumeration names, and returns null when the root is not
// an object. Sections that are absent or of the wrong type are passed over, so "{}" gives a
// working calibration that ignores every event.
std::shared_ptr<AssistantAnalyticsCalibration> AssistantAnalyticsCalibration::CreateFromJson(const std::string& text) {
  const Json root = Json::parse(text);
  if (!root.is_object()) return nullptr;
  auto config = std::make_shared<AssistantAnalyticsCalibrationConfig>();
  if (const Json* v = Field(root, "revaruv"); v && v->is_string()) config->RevaRuv = v->get<std::string>();
  if (const Json* rules = Field(root, "event_rules"); rules && rules->is_object()) {
    if (const Json* ex = Field(*rules, "explicit"); ex && ex->is_object())
      for (const auto& [name, params] : ex->items()) config->ExplicitRules.emplace_back(name, ReadRules(&params));
    if (const Json* patterns = Field(*rules, "patterns"); patterns && patterns->is_array()) {
      // File order is kept because it decides between two patterns that fit the same event name.
      for (const auto& p : *patterns) {
        AssistantAnalyticsPatternEventRule rule;
        if (const Json* e = Field(p, "event_pattern"); e && e->is_string()) rule.EventPattern = e->get<std::string>();
        if (const Json* vars = Field(p, "variables"); vars && vars->is_object()) {
          for (const auto& [name, v] : vars->items()) {
            AssistantAnalyticsMatchVariable variable;
            if (const Json* t = Field(v, "type"); t && t->is_string()) variable.Type = t->get<std::string>();
            if (const Json* m = Field(v, "match"); m && m->is_string()) variable.Match = m->get<std::string>();
            rule.Variables.emplace_back(name, std::move(variable));
          }
        }
        // A pattern without rules still claims the names it matches. Nothing can then raise an
        // issue, so such events come out as Success instead of Ignore.
        rule.Rules = ReadRules(Field(p, "rules"));
        config->PatternRules.push_back(std::move(rule));
      }
    }
  }
  return std::make_shared<AssistantAnalyticsCalibration>(std::move(config));
}

// ---- statistics ----

AssistantAnalyticsStatistics AssistantAnalyticsStatistics::FromRecords(const std::vector<AssistantAnalyticsRecordPtr>& records) {
  AssistantAnalyticsStatistics s;
  s.TotalRecords = static_cast<int32_t>(records.size());
  for (const auto& r : records) {
    if (r->Kind == AssistantAnalyticsRecordKind::Property) ++s.PropertyCount;
    if (r->Kind != AssistantAnalyticsRecordKind::Event) continue;
    ++s.EventCount;
    // Dereferenced without a test, so each event record must carry a result, whether or not it has
    // been validated.
    const auto& result = *r->ValidationResult;
    // Each event lands in exactly one of these two counts, so together they give EventCount.
    if (result.IsIgnore()) ++s.IgnoredEventCount;
    else ++s.ValidatedEventCount;
    if (result.IsSuccess()) ++s.SuccessCount;
    if (result.IsWarning()) ++s.WarningCount;
    if (result.IsIssue()) ++s.IssueCount;
    // Counts by parameter name across all events and severities: a bad "level" in two different
    // events gives Issues["level"] = 2.
    for (const auto& [name, issue] : result.IssueMap()) ++s.Issues[name];
  }
  return s;
}

// Counts how often each value of one parameter occurred in the given events and keeps the worst
// severity seen, both for each value and overall.
AssistantAnalyticsParamStatistic AssistantAnalyticsParamStatistic::FromRecords(
    const std::string& name, const std::vector<AssistantAnalyticsRecordPtr>& events) {
  AssistantAnalyticsParamStatistic stat;
  stat.Name = name;
  std::map<std::string, AssistantAnalyticsValueStatistic> values;
  auto count = [&](const std::string& text, AssistantAnalyticsIssueSeverity severity) {
    ++stat.Count;
    // Taking the maximum relies on the severities being numbered from mild to severe. Reordering
    // the enum would change which one wins.
    stat.Severity = std::max(stat.Severity, severity);
    auto& v = values[text];
    v.Value = text;
    ++v.Count;
    v.Severity = std::max(v.Severity, severity);
  };
  for (const auto& e : events) {
    const auto& issues = e->ValidationResult->IssueMap();
    const auto issue = issues.find(name);
    const auto param = e->Parameters.find(name);
    // A parameter that was sent counts under its value. One that was not sent but has an issue
    // counts under the message, so "Required parameter is missing" is listed among the values.
    // With neither, the event adds nothing.
    if (param != e->Parameters.end()) {
      count(AssistantAnalyticsValueText(param->second),
            issue == issues.end() ? AssistantAnalyticsIssueSeverity::Success : issue->second.Severity);
    } else if (issue != issues.end()) {
      count(issue->second.Message, issue->second.Severity);
    }
  }
  for (auto& [text, v] : values) stat.Values.push_back(std::move(v));
  // The map delivers the values sorted by text, and the stable sort keeps that order among equal
  // counts: c twice, b once and a once come out as c, a, b.
  std::stable_sort(stat.Values.begin(), stat.Values.end(),
                   [](const auto& a, const auto& b) { return a.Count > b.Count; });
  return stat;
}

AssistantAnalyticsParamStatistic AssistantAnalyticsParamStatistic::Missing(const std::string& name) {
  // Count is 0 because nothing was recorded, while the single "MISSING" value carries 1. The
  // braces fill the members by position, so they depend on the declaration order of both structs.
  return {name, 0, AssistantAnalyticsIssueSeverity::Fail, {{"MISSING", 1, AssistantAnalyticsIssueSeverity::Fail}}};
}

// Expects validated records, since the counts come from their results. Each recorded event name
// gives one entry, and each expected event that never occurred gives one marked Missing.
std::vector<AssistantAnalyticsEventStatisticPtr> AssistantAnalyticsEventStatistic::FromRecords(
    const std::vector<AssistantAnalyticsRecordPtr>& records, const std::vector<AssistantAnalyticsExpectedEvent>& expected) {
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<AssistantAnalyticsRecordPtr>> groups;
  int32_t events = 0;
  for (const auto& r : records) {
    if (r->Kind != AssistantAnalyticsRecordKind::Event) continue;
    ++events;
    auto [it, added] = groups.try_emplace(r->EventName);
    if (added) order.push_back(r->EventName);
    it->second.push_back(r);
  }
  std::vector<std::shared_ptr<AssistantAnalyticsEventStatistic>> stats;
  for (const auto& name : order) {
    const auto& group = groups[name];
    auto s = std::make_shared<AssistantAnalyticsEventStatistic>();
    s->EventName = name;
    s->TotalCount = static_cast<int32_t>(group.size());
    std::set<std::string> params;
    for (const auto& r : group) {
      s->LatestTime = std::max(s->LatestTime, r->Time);
      // The OR keeps every capability used by at least one event of the group: 1 and 4 give 5.
      s->CapabilitiesValue |= r->CapabilitiesValue;
      switch (r->ValidationResult->Status()) {
        case AssistantAnalyticsCalibrationStatus::Success: ++s->SuccessCount; break;
        case AssistantAnalyticsCalibrationStatus::Warning: ++s->WarningCount; break;
        case AssistantAnalyticsCalibrationStatus::Fail: ++s->IssueCount; break;
        case AssistantAnalyticsCalibrationStatus::Ignore: ++s->IgnoredCount; break;
      }
      for (const auto& [p, v] : r->Parameters) params.insert(p);
      // Names that appear only in issues are added too, so a required parameter that was never
      // sent still gets its row. The set removes duplicates and sorts the names.
      for (const auto& [p, issue] : r->ValidationResult->IssueMap()) params.insert(p);
    }
    // A fraction of the events, not of all records: 3 of 12 events give 0.25, however many
    // property changes lie between them.
    s->Percent = events > 0 ? static_cast<double>(s->TotalCount) / events : 0;
    for (const auto& p : params) s->Parameters.push_back(AssistantAnalyticsParamStatistic::FromRecords(p, group));
    stats.push_back(std::move(s));
  }
  for (const auto& e : expected) {
    // The loop above looks up only names already in groups, so it added no keys and this test
    // still means that the event was recorded.
    if (groups.count(e.EventName)) continue;
    auto s = std::make_shared<AssistantAnalyticsEventStatistic>();
    s->EventName = e.EventName;
    s->Missing = true;
    std::vector<std::string> names = e.ParameterNames;
    // Expected names arrive in rule order. Sorting them matches the alphabetical parameter order
    // of the recorded events.
    std::sort(names.begin(), names.end());
    for (const auto& n : names) s->Parameters.push_back(AssistantAnalyticsParamStatistic::Missing(n));
    stats.push_back(std::move(s));
  }
  // Entries with issues come first, then those with warnings, then the rest. Missing events have
  // zero counts and so fall into the last group, even though their parameters carry Fail.
  auto rank = [](const AssistantAnalyticsEventStatistic& s) { return s.IssueCount > 0 ? 0 : (s.WarningCount > 0 ? 1 : 2); };
  // An event with one issue precedes one with five warnings, because rank is compared before the
  // counts. The name comes last as tie-breaker, which keeps the order repeatable although
  // std::sort is not stable.
  std::sort(stats.begin(), stats.end(), [&](const auto& a, const auto& b) {
    if (rank(*a) != rank(*b)) return rank(*a) < rank(*b);
    if (a->IssueCount != b->IssueCount) return a->IssueCount > b->IssueCount;
    if (a->WarningCount != b->WarningCount) return a->WarningCount > b->WarningCount;
    if (a->SuccessCount != b->SuccessCount) return a->SuccessCount > b->SuccessCount;
    if (a->Percent != b->Percent) return a->Percent > b->Percent;
    return a->EventName < b->EventName;
  });
  return {stats.begin(), stats.end()};
}

// ---- provider ----

AssistantAnalyticsProvider::AssistantAnalyticsProvider(RecorderSource recorder, CalibrationSource calibration)
    : _recorder(std::move(recorder)), _calibrationSource(std::move(calibration)) {
  // An empty function selects the default source. The function is called again for each request
  // instead of its result being kept, so a recorder that turns up later is found.
  if (!_recorder)
    _recorder = [] {
      return mavo::sdk::framework::MavoAnalytics::Instance().GetTransmitter<mavo::sdk::framework::AnalyticsRecorder>();
    };
  if (!_calibrationSource)
    _calibrationSource = []() -> std::optional<std::string> {
      auto asset = engine::Resources::Load<engine::TextAsset>(CalibrationResourcePath);
      if (!asset) return std::nullopt;
      return asset->Text();
    };
}

bool AssistantAnalyticsProvider::IsAvailable() const { return _recorder() != nullptr; }

// Makes one attempt per provider and keeps the outcome, failure included, so a resource that
// changes later is not picked up. Null means there are no rules.
const std::shared_ptr<AssistantAnalyticsCalibration>& AssistantAnalyticsProvider::LoadCalibration() {
  if (_calibrationTried) return _calibration;
  _calibrationTried = true;
  const std::string path = CalibrationResourcePath;
  std::optional<std::string> text;
  try {
    text = _calibrationSource();
  } catch (const std::exception&) {
    // A source that throws is handled like one that has nothing: one warning and no calibration.
    text.reset();
  }
  if (!text) {
    Log::W("[AssistantAnalyticsProvider] calibration resource not found: " + path, "AssistantGate");
    return _calibration;
  }
  try {
    _calibration = AssistantAnalyticsCalibration::CreateFromJson(*text);
    // Sends a root that is not an object down the same path as a parse error, so both are logged
    // as invalid.
    if (!_calibration) throw std::invalid_argument("not a rule set");
  } catch (...) {
    _calibration.reset();
    Log::W("[AssistantAnalyticsProvider] calibration resource is invalid: " + path, "AssistantGate",
           std::current_exception());
  }
  return _calibration;
}

std::vector<AssistantAnalyticsRecordPtr> AssistantAnalyticsProvider::ReadRecords(
    const mavo::sdk::framework::AnalyticsRecorder& recorder) {
  using namespace std::chrono;
  const auto events = recorder.SnapshotRecords();         // newest first
  const auto snapshots = recorder.SnapshotProperties();  // newest first
  std::vector<AssistantAnalyticsRecordPtr> out;
  out.reserve(events.size() + snapshots.size());
  // The property states oldest first, shared by the records made while each held.
  std::vector<std::pair<uint64_t, std::shared_ptr<const AssistantAnalyticsProperties>>> states;
  // Going from oldest to newest lets each state be compared with the one before it, and leaves
  // states in ascending sequence order, which the binary search below depends on.
  for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
    auto state = std::make_shared<const AssistantAnalyticsProperties>(it->Properties);
    // The change that made this state: the keys whose value differs from the state before.
    const AssistantAnalyticsProperties* before = states.empty() ? nullptr : states.back().second.get();
    // One record per new or changed key: {a: 1} followed by {a: 1, b: 2} gives a record for a and
    // then one for b. The first state reports all its keys, and a key that disappears gives no
    // record.
    for (const auto& [key, value] : it->Properties) {
      if (before) {
        auto b = before->find(key);
        if (b != before->end() && b->second == value) continue;
      }
      auto item = std::make_shared<AssistantAnalyticsRecordItem>();
      item->Sequence = static_cast<int32_t>(it->Sequence);
      item->Time = system_clock::time_point{} + milliseconds(it->Ts);
      item->Kind = AssistantAnalyticsRecordKind::Property;
      item->PropertyKey = key;
      item->PropertyValue = value;
      item->Properties = state;
      out.push_back(std::move(item));
    }
    // Moved only after the loop has given every record of this change its own share of the state.
    states.emplace_back(it->Sequence, std::move(state));
  }
  for (const auto& e : events) {
    auto item = std::make_shared<AssistantAnalyticsRecordItem>();
    item->Sequence = static_cast<int32_t>(e.Sequence);
    item->Time = system_clock::time_point{} + milliseconds(e.Ts);
    item->Kind = AssistantAnalyticsRecordKind::Event;
    item->EventName = e.Name;
    // The event's parameters are behind a pointer that may be null. They are copied, so the record
    // doesn't depend on the recorder's object.
    if (e.Parameters) item->Parameters = *e.Parameters;
    item->CapabilitiesValue = e.Capabilities.Value();
    // The newest state made before the event.
    auto state = std::upper_bound(states.begin(), states.end(), e.Sequence,
                                  [](uint64_t seq, const auto& s) { return seq < s.first; });
    // upper_bound finds the first state later than the event, so the one before it held at the
    // time. With states at 2 and 7, event 5 gets state 2, while event 1 has none before it and
    // keeps its default Properties.
    if (state != states.begin()) item->Properties = std::prev(state)->second;
    out.push_back(std::move(item));
  }
  // Property records were added before the events, and the stable sort keeps them ahead when
  // sequence numbers are equal. It also keeps the keys of one change in their order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->Sequence < b->Sequence; });
  return out;
}

// Without a calibration the records keep the results they came with, and no version or expected
// events are filled in.
AssistantAnalyticsSnapshot AssistantAnalyticsProvider::BuildSnapshot(std::vector<AssistantAnalyticsRecordPtr> records,
                                                                    const AssistantAnalyticsCalibration* calibration) {
  AssistantAnalyticsSnapshot snapshot;
  if (calibration) {
    for (auto& r : records)
      if (r->Kind == AssistantAnalyticsRecordKind::Event)
        r = std::make_shared<const AssistantAnalyticsRecordItem>(r->WithValidation(calibration->Validate(*r)));
    snapshot.CalibrationLoaded = true;
    snapshot.CalibrationVersion = calibration->RevaRuv();
    snapshot.ExpectedEvents = calibration->ExpectedEvents();
  }
  // Has to follow the validation, whose results it counts, and to precede the move of records on
  // the next line.
  snapshot.Statistics = AssistantAnalyticsStatistics::FromRecords(records);
  snapshot.Records = std::move(records);
  return snapshot;
}

// Reads and validates everything anew on each call; only the calibration is reused. The returned
// records are new objects each time.
AssistantAnalyticsSnapshot AssistantAnalyticsProvider::LoadSnapshot() {
  auto recorder = _recorder();
  // Without a recorder the snapshot is empty and the calibration is left alone, so its single load
  // attempt is saved for the first call that has records to check.
  if (!recorder) return BuildSnapshot({}, nullptr);
  const auto& calibration = LoadCalibration();
  return BuildSnapshot(ReadRecords(*recorder), calibration.get());
}

}  // namespace devtools
