#pragma once
// The data side of the "analytics" page: every event and user property the analytics recorder
// kept for this run, each event checked against the packaged rule file (explicit rules by name,
// else the first name pattern that matches), and the counts the page shows per run and per event.
// Plain data: built on the UI thread from the recorder's copies, immutable once built.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools/diagnostics/AssistantProviderResolver.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {
class AnalyticsRecorder;
}

namespace devtools {

using AssistantAnalyticsValue = mavo::sdk::framework::ObjectValue;
using AssistantAnalyticsParameters = std::map<std::string, AssistantAnalyticsValue>;
using AssistantAnalyticsProperties = std::map<std::string, std::string>;

enum class AssistantAnalyticsRecordKind { Unknown = 0, Event = 1, Property = 2 };
enum class AssistantAnalyticsParamOption { Required = 0, Optional = 1, Conditional = 2 };
enum class AssistantAnalyticsParamType { String = 0, Int = 1, Double = 2, Boolean = 3, Timestamp = 4, Date = 5 };
enum class AssistantAnalyticsCompareOperator { Eq = 0, Ne = 1, Gt = 2, Ge = 3, Lt = 4, Le = 5 };
enum class AssistantAnalyticsIssueSeverity { Success = 0, Warning = 1, Fail = 2 };
enum class AssistantAnalyticsCalibrationStatus { Ignore = 0, Success = 1, Warning = 2, Fail = 3 };

const char* ToString(AssistantAnalyticsCompareOperator op);
// A parameter value as text: "" for none, "true"/"false", numbers in their shortest form.
std::string AssistantAnalyticsValueText(const AssistantAnalyticsValue& value);

struct AssistantAnalyticsParamIssue {
  std::string Name;
  AssistantAnalyticsIssueSeverity Severity = AssistantAnalyticsIssueSeverity::Success;
  std::string Message;
  bool Segment = false;  // the event was matched by a name pattern
};

class AssistantAnalyticsCalibrationResult {
 public:
  using Issues = std::map<std::string, AssistantAnalyticsParamIssue>;
  AssistantAnalyticsCalibrationResult(AssistantAnalyticsCalibrationStatus status, Issues issues)
      : _status(status), _issues(std::move(issues)) {}
  static const std::shared_ptr<const AssistantAnalyticsCalibrationResult>& Ignored();
  static const std::shared_ptr<const AssistantAnalyticsCalibrationResult>& Successful();
  // Successful without issues; Fail when any issue fails, else Warning.
  static std::shared_ptr<const AssistantAnalyticsCalibrationResult> FromIssues(Issues issues);

  AssistantAnalyticsCalibrationStatus Status() const { return _status; }
  const Issues& IssueMap() const { return _issues; }
  bool IsIgnore() const { return _status == AssistantAnalyticsCalibrationStatus::Ignore; }
  bool IsSuccess() const { return _status == AssistantAnalyticsCalibrationStatus::Success; }
  bool IsWarning() const { return _status == AssistantAnalyticsCalibrationStatus::Warning; }
  bool IsIssue() const { return _status == AssistantAnalyticsCalibrationStatus::Fail; }

 private:
  AssistantAnalyticsCalibrationStatus _status;
  Issues _issues;
};
using AssistantAnalyticsResultPtr = std::shared_ptr<const AssistantAnalyticsCalibrationResult>;

// One recorded call.
struct AssistantAnalyticsRecordItem {
  int32_t Sequence = 0;
  std::chrono::system_clock::time_point Time{};
  AssistantAnalyticsRecordKind Kind = AssistantAnalyticsRecordKind::Unknown;
  std::string EventName;
  std::string PropertyKey, PropertyValue;
  int32_t CapabilitiesValue = 0;
  AssistantAnalyticsParameters Parameters;
  // The user properties in force when it was recorded (shared by the records of one state).
  std::shared_ptr<const AssistantAnalyticsProperties> Properties = EmptyProperties();
  AssistantAnalyticsResultPtr ValidationResult = AssistantAnalyticsCalibrationResult::Ignored();

  std::string DisplayName() const {
    return Kind == AssistantAnalyticsRecordKind::Property ? PropertyKey + " = " + PropertyValue : EventName;
  }
  AssistantAnalyticsRecordItem WithValidation(AssistantAnalyticsResultPtr result) const {
    AssistantAnalyticsRecordItem copy = *this;
    copy.ValidationResult = result ? std::move(result) : AssistantAnalyticsCalibrationResult::Ignored();
    return copy;
  }
  static const std::shared_ptr<const AssistantAnalyticsProperties>& EmptyProperties();
};
using AssistantAnalyticsRecordPtr = std::shared_ptr<const AssistantAnalyticsRecordItem>;

// ---- the rule file ----

struct AssistantAnalyticsParamMatch {
  std::string TargetParams;
  std::vector<std::string> ValidValues;
};
struct AssistantAnalyticsPropertyMatch {
  std::string TargetKey;
  std::string TargetValue;  // may hold "{variable}" placeholders
};
struct AssistantAnalyticsParamComparison {
  AssistantAnalyticsCompareOperator Operator = AssistantAnalyticsCompareOperator::Eq;
  AssistantAnalyticsValue Value;
  bool Compare(AssistantAnalyticsParamType type, const AssistantAnalyticsValue& value) const;
};
struct AssistantAnalyticsParamCondition {
  std::optional<AssistantAnalyticsParamMatch> ParamMatch;
  std::optional<AssistantAnalyticsPropertyMatch> PropertyMatch;
};
struct AssistantAnalyticsParamRule {
  AssistantAnalyticsParamOption Option = AssistantAnalyticsParamOption::Required;
  AssistantAnalyticsParamType ParamType = AssistantAnalyticsParamType::String;
  std::vector<std::string> ValidValues;
  std::optional<AssistantAnalyticsParamComparison> Comparison;
  std::optional<AssistantAnalyticsParamMatch> ParamMatch;
  std::optional<AssistantAnalyticsPropertyMatch> PropertyMatch;
  std::optional<AssistantAnalyticsParamCondition> Condition;
};
// Parameter name → rule, in the file's order.
using AssistantAnalyticsRuleList = std::vector<std::pair<std::string, AssistantAnalyticsParamRule>>;

struct AssistantAnalyticsMatchVariable {
  std::string Type;   // "int", "double", "boolean", else text
  std::string Match;  // the expression the placeholder must match
};

class AssistantAnalyticsPatternEventRule {
 public:
  static constexpr size_t MaxPatternLength = 512;
  static constexpr size_t MaxEventNameLength = 256;
  std::string EventPattern;
  std::vector<std::pair<std::string, AssistantAnalyticsMatchVariable>> Variables;
  AssistantAnalyticsRuleList Rules;

  // The variables the name gives, typed; empty when it does not match (or the pattern declares none).
  AssistantAnalyticsParameters Match(const std::string& eventName) const;
  // Builds the expression once; false (with a warning) when it is not a valid one.
  bool Compile() const;

 private:
  struct Compiled;
  mutable std::shared_ptr<Compiled> _compiled;
  mutable bool _compileTried = false;
};

struct AssistantAnalyticsCalibrationConfig {
  std::string RevaRuv;
  std::vector<std::pair<std::string, AssistantAnalyticsRuleList>> ExplicitRules;
  std::vector<AssistantAnalyticsPatternEventRule> PatternRules;
};

class AssistantAnalyticsEventValidator {
 public:
  explicit AssistantAnalyticsEventValidator(std::shared_ptr<const AssistantAnalyticsCalibrationConfig> config);
  AssistantAnalyticsResultPtr Validate(const AssistantAnalyticsRecordItem& item) const;
  AssistantAnalyticsResultPtr ValidateParameters(const AssistantAnalyticsRecordItem& item,
                                                 const AssistantAnalyticsRuleList& rules,
                                                 const AssistantAnalyticsParameters& variables) const;
  // The type check alone; `nowSeconds` is the present in Unix seconds. A type number outside the
  // enumeration (the file may give one) fails.
  static bool CheckType(AssistantAnalyticsParamType type, const AssistantAnalyticsValue& value, int64_t nowSeconds);

 private:
  std::shared_ptr<const AssistantAnalyticsCalibrationConfig> _config;
  std::map<std::string, const AssistantAnalyticsRuleList*> _explicit;
};

struct AssistantAnalyticsExpectedEvent {
  std::string EventName;
  std::vector<std::string> ParameterNames;
};

class AssistantAnalyticsCalibration {
 public:
  // None when the text is not a rule file; throws on malformed JSON.
  static std::shared_ptr<AssistantAnalyticsCalibration> CreateFromJson(const std::string& text);
  AssistantAnalyticsResultPtr Validate(const AssistantAnalyticsRecordItem& item) const { return _validator.Validate(item); }
  const std::vector<AssistantAnalyticsExpectedEvent>& ExpectedEvents() const { return _expected; }
  const std::string& RevaRuv() const { return _config->RevaRuv; }
  const AssistantAnalyticsCalibrationConfig& Config() const { return *_config; }

  explicit AssistantAnalyticsCalibration(std::shared_ptr<const AssistantAnalyticsCalibrationConfig> config);

 private:
  std::shared_ptr<const AssistantAnalyticsCalibrationConfig> _config;
  AssistantAnalyticsEventValidator _validator;
  std::vector<AssistantAnalyticsExpectedEvent> _expected;
};

// ---- statistics ----

struct AssistantAnalyticsStatistics {
  int32_t TotalRecords = 0, EventCount = 0, PropertyCount = 0, ValidatedEventCount = 0, SuccessCount = 0,
          WarningCount = 0, IssueCount = 0, IgnoredEventCount = 0;
  std::map<std::string, int32_t> Issues;  // parameter name → issues
  static AssistantAnalyticsStatistics FromRecords(const std::vector<AssistantAnalyticsRecordPtr>& records);
  bool operator==(const AssistantAnalyticsStatistics&) const = default;
};

struct AssistantAnalyticsValueStatistic {
  std::string Value;
  int32_t Count = 0;
  AssistantAnalyticsIssueSeverity Severity = AssistantAnalyticsIssueSeverity::Success;
};

struct AssistantAnalyticsParamStatistic {
  std::string Name;
  int32_t Count = 0;
  AssistantAnalyticsIssueSeverity Severity = AssistantAnalyticsIssueSeverity::Success;
  std::vector<AssistantAnalyticsValueStatistic> Values;
  static AssistantAnalyticsParamStatistic FromRecords(const std::string& name,
                                                      const std::vector<AssistantAnalyticsRecordPtr>& events);
  static AssistantAnalyticsParamStatistic Missing(const std::string& name);
};

struct AssistantAnalyticsEventStatistic {
  std::string EventName;
  std::chrono::system_clock::time_point LatestTime{};
  int32_t CapabilitiesValue = 0, TotalCount = 0, SuccessCount = 0, WarningCount = 0, IssueCount = 0, IgnoredCount = 0;
  double Percent = 0;
  std::vector<AssistantAnalyticsParamStatistic> Parameters;
  bool Missing = false;
  // Issues first, then warnings, then the rest; within each by counts, share and name.
  static std::vector<std::shared_ptr<const AssistantAnalyticsEventStatistic>> FromRecords(
      const std::vector<AssistantAnalyticsRecordPtr>& records, const std::vector<AssistantAnalyticsExpectedEvent>& expected);
};
using AssistantAnalyticsEventStatisticPtr = std::shared_ptr<const AssistantAnalyticsEventStatistic>;

struct AssistantAnalyticsSnapshot {
  std::vector<AssistantAnalyticsRecordPtr> Records;  // by sequence
  AssistantAnalyticsStatistics Statistics;
  bool CalibrationLoaded = false;
  std::string CalibrationVersion;
  std::vector<AssistantAnalyticsExpectedEvent> ExpectedEvents;
};

class AssistantAnalyticsProvider : public IAssistantProvider {
 public:
  static constexpr const char* Tag = "AssistantAnalyticsProvider";
  static constexpr const char* CalibrationResourcePath = "Assistant/Analytics/analytics_calibration";
  using RecorderSource = std::function<std::shared_ptr<mavo::sdk::framework::AnalyticsRecorder>()>;
  // The packaged rule file's text; none when it is missing.
  using CalibrationSource = std::function<std::optional<std::string>()>;

  // Defaults: the analytics hub's recorder and the packaged rule file.
  explicit AssistantAnalyticsProvider(RecorderSource recorder = {}, CalibrationSource calibration = {});

  std::string Id() const override { return "assistant-analytics-provider"; }
  bool IsAvailable() const override;
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}

  virtual AssistantAnalyticsSnapshot LoadSnapshot();
  // Once per provider: a failed load is not tried again.
  const std::shared_ptr<AssistantAnalyticsCalibration>& LoadCalibration();

  // The recorder's records as items, by sequence, not yet validated.
  static std::vector<AssistantAnalyticsRecordPtr> ReadRecords(const mavo::sdk::framework::AnalyticsRecorder& recorder);
  // Items validated (with a calibration) and counted.
  static AssistantAnalyticsSnapshot BuildSnapshot(std::vector<AssistantAnalyticsRecordPtr> records,
                                                  const AssistantAnalyticsCalibration* calibration);

 private:
  RecorderSource _recorder;
  CalibrationSource _calibrationSource;
  bool _calibrationTried = false;
  std::shared_ptr<AssistantAnalyticsCalibration> _calibration;
};

}  // namespace devtools
