// [AssistantAnalytics] the analytics page's data: rule files, event validation, the counts per
// run and per event, and the snapshot read from the analytics recorder.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantAnalyticsProvider.h"
#include "engine/core/Log.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using mavo::sdk::framework::AnalyticsCapabilities;
using mavo::sdk::framework::AnalyticsRecorder;
using Status = AssistantAnalyticsCalibrationStatus;

// Properties is set to a real map even when it is empty, so a rule can look a key up in it.
// Sequence and sink bits keep their defaults; a test that needs them fills them in.
AssistantAnalyticsRecordItem Event(std::string name, AssistantAnalyticsParameters params = {},
                                   AssistantAnalyticsProperties properties = {}) {
  AssistantAnalyticsRecordItem item;
  item.Kind = AssistantAnalyticsRecordKind::Event;
  item.EventName = std::move(name);
  item.Parameters = std::move(params);
  item.Properties = std::make_shared<const AssistantAnalyticsProperties>(std::move(properties));
  return item;
}

std::shared_ptr<AssistantAnalyticsCalibration> Rules(const std::string& json) {
  auto calibration = AssistantAnalyticsCalibration::CreateFromJson(json);
  // A rule text that cannot be read is reported here, before a test uses the pointer.
  EXPECT_NE(calibration, nullptr);
  return calibration;
}

// Returns empty text when the parameter has no issue, which lets the tables below write an
// accepted value as an empty message.
std::string Message(const AssistantAnalyticsResultPtr& result, const std::string& param) {
  auto it = result->IssueMap().find(param);
  return it == result->IssueMap().end() ? std::string() : it->second.Message;
}

class AssistantAnalyticsTest : public mavo::sdk::framework::FrameworkTest {};

TEST_F(AssistantAnalyticsTest, AnExplicitRuleWinsThenTheFirstMatchingPatternWithTypedVariables) {
  // In the raw string the double backslash belongs to JSON, so the expression receives a single
  // one. The name level_9_start fits the explicit rule and both level patterns, which is what puts
  // the precedence to the test.
  auto calibration = Rules(R"({
    "revaruv": "7",
    "event_rules": {
      "explicit": { "level_9_start": { "level": { "field_type": "Int" } } },
      "patterns": [
        { "event_pattern": "level_{n}_start", "variables": { "n": { "type": "int", "match": "\\d+" } },
          "rules": { "n": { "field_type": "Int" }, "mode": { "valid_values": ["a"] } } },
        { "event_pattern": "level_{n}_{what}", "variables": { "n": { "type": "int", "match": "\\d+" },
          "what": { "match": "[a-z]+" } }, "rules": { "what": { "valid_values": ["none"] } } },
        { "event_pattern": "plain_event", "rules": { "x": {} } },
        { "event_pattern": "broken_{v}", "variables": { "v": { "match": "(" } }, "rules": { "x": {} } }
      ]
    }
  })");
  EXPECT_EQ(calibration->RevaRuv(), "7");
  // The pattern's variable joins the parameters as a 32-bit integer; every issue is a segment one.
  auto matched = calibration->Validate(Event("level_3_start", {{"mode", std::string("b")}}));
  // The name supplies n as 3, which satisfies its Int rule, and mode is b where only a is valid.
  // That leaves one issue.
  EXPECT_EQ(matched->Status(), Status::Fail);
  // Asserted, as the lookup by key below would throw if the issue were missing.
  ASSERT_EQ(matched->IssueMap().size(), 1u);
  EXPECT_EQ(Message(matched, "mode"), "Invalid parameter value! Expected: a");
  EXPECT_TRUE(matched->IssueMap().at("mode").Segment);
  // Match gives the variables it captured from the name; the rules keep the order of the file, so
  // index 0 is the first pattern.
  EXPECT_EQ(calibration->Config().PatternRules[0].Match("level_3_start").at("n"), AssistantAnalyticsValue(int32_t{3}));
  // The explicit rule of the exact name wins over the pattern.
  auto explicitRule = calibration->Validate(Event("level_9_start", {{"level", int32_t{9}}}));
  // The first pattern would complain here about the missing mode, as a rule without an option is a
  // required one. Success shows that the pattern was not consulted.
  EXPECT_TRUE(explicitRule->IsSuccess());
  // Two patterns match "level_4_start": the first in the list decides.
  EXPECT_EQ(calibration->Validate(Event("level_4_start", {{"mode", std::string("a")}}))->Status(), Status::Success);
  // The first pattern needs the ending start, so this name falls through to the second, which
  // captures end where only none is valid.
  EXPECT_EQ(Message(calibration->Validate(Event("level_4_end")), "what"), "Invalid parameter value! Expected: none");
  // A pattern without variables never applies, nor does one that is no valid expression.
  EXPECT_TRUE(calibration->Validate(Event("plain_event"))->IsIgnore());
  EXPECT_TRUE(calibration->Validate(Event("broken_x"))->IsIgnore());
  EXPECT_TRUE(calibration->Validate(Event("unknown"))->IsIgnore());
  // Rules are for events; a property record is ignored before any name is looked at.
  AssistantAnalyticsRecordItem property;
  property.Kind = AssistantAnalyticsRecordKind::Property;
  EXPECT_TRUE(calibration->Validate(property)->IsIgnore());
}

TEST_F(AssistantAnalyticsTest, PatternsAreBoundedInLengthAndAnInvalidOneIsSkippedWithAWarning) {
  // The capture has to exist before the rules are read, because the warning is logged during
  // loading.
  engine::LogCapture log;
  // The first expression has an unclosed bracket. The second is valid, but its nested repetition
  // can be split in exponentially many ways when a long run of a has no b after it.
  auto calibration = Rules(R"({ "event_rules": { "patterns": [
      { "event_pattern": "broken_{v}", "variables": { "v": { "match": "([" } }, "rules": { "x": {} } },
      { "event_pattern": "slow_{v}", "variables": { "v": { "match": "(a+)+b" } }, "rules": { "x": {} } }
  ] } })");
  EXPECT_TRUE(log.Contains("event pattern skipped: not a valid expression: broken_{v}"));
  // A match the expression library gives up on is no match, not a hang.
  EXPECT_TRUE(calibration->Validate(Event("slow_" + std::string(40, 'a')))->IsIgnore());
  // This name of 306 characters ends in b and would fit the expression, so its length alone rules
  // it out.
  EXPECT_TRUE(calibration->Validate(Event("slow_" + std::string(300, 'a') + "b"))->IsIgnore());  // a name too long
  // The same pattern does apply to a short name. The two results above therefore come from the
  // limits and not from a pattern that was dropped.
  EXPECT_EQ(Message(calibration->Validate(Event("slow_aab")), "x"), "Required parameter is missing");
  // Built directly, without JSON. The name follows the pattern exactly, with 1 for the digit, so
  // the empty result comes from the size.
  AssistantAnalyticsPatternEventRule huge;
  huge.EventPattern = std::string(600, 'x') + "{v}";
  huge.Variables = {{"v", {"int", "\\d"}}};
  EXPECT_TRUE(huge.Match(std::string(600, 'x') + "1").empty());
}

TEST_F(AssistantAnalyticsTest, ParameterChecksGiveTheirMessages) {
  // One event with a parameter for each kind of check. Each case looks only at the message of its
  // own parameter, so issues of the others, such as an absent conditional one, do not disturb it.
  auto calibration = Rules(R"({ "event_rules": { "explicit": { "e": {
      "req": { "option": "Required" },
      "opt": { "option": "Optional", "field_type": "Int" },
      "cond": { "option": "Conditional" },
      "ts": { "option": "Optional", "field_type": "Timestamp" },
      "day": { "option": "Optional", "field_type": "Date" },
      "gt": { "option": "Optional", "field_type": "Int", "comparison": { "operator": "Gt", "value": 0 } },
      "num": { "option": "Optional", "field_type": "String", "comparison": { "operator": "Lt", "value": 5 } },
      "flag": { "option": "Optional", "field_type": 99 },
      "pm": { "option": "Optional", "params_match": { "target_params": "mode", "valid_values": ["x", "y"] } },
      "prop": { "option": "Optional", "property_match": { "target_key": "tier", "target_value": "gold" } },
      "cprop": { "option": "Conditional", "condition": { "property_match": { "target_key": "tier", "target_value": "none" } } }
  } } } })");
  // Times ahead of the clock are rejected beyond a margin, so that case has to be worked out from
  // the current time.
  const int64_t now = std::time(nullptr);
  // An empty message stands for an accepted value. Among the timestamps, 999999999 is one short of
  // ten digits, and 2147483648 is one more than a signed 32-bit integer holds; the millisecond
  // values give 1700000000 seconds when divided by 1000. The days differ by the leap year: 29
  // February exists in 2024 and not in 2023.
  const struct {
    const char* name;
    AssistantAnalyticsParameters params;
    const char* param;
    std::string message;
  } cases[] = {
      {"required empty text", {{"req", std::string("")}}, "req", "Required parameter is missing"},
      {"optional absent", {}, "opt", ""},
      {"conditional absent", {}, "cond", "Conditional parameter is missing"},
      {"seconds", {{"ts", int64_t{1700000000}}}, "ts", ""},
      {"milliseconds", {{"ts", int64_t{1700000000000}}}, "ts", ""},
      {"milliseconds as text", {{"ts", std::string("1700000000000")}}, "ts", ""},
      {"too small", {{"ts", int64_t{999999999}}}, "ts", "Invalid parameter type"},
      {"past 32 bits", {{"ts", int64_t{2147483648}}}, "ts", "Invalid parameter type"},
      {"301 s ahead", {{"ts", now + 301}}, "ts", "Invalid parameter type"},
      {"a real day", {{"day", std::string("20240229")}}, "day", ""},
      {"seven digits", {{"day", std::string("2024021")}}, "day", "Invalid parameter type"},
      {"month 13", {{"day", std::string("20241301")}}, "day", "Invalid parameter type"},
      {"not a leap year", {{"day", std::string("20230229")}}, "day", "Invalid parameter type"},
      {"Gt 0 given 0", {{"gt", int32_t{0}}}, "gt", "Invalid parameter value! Should be Gt 0"},
      {"Gt 0 given 1", {{"gt", int32_t{1}}}, "gt", ""},
      {"an int is no text", {{"opt", std::string("3")}}, "opt", "Invalid parameter type"},
      {"abc against a number", {{"num", std::string("abc")}}, "num", "Invalid parameter value! Should be Lt 5"},
      {"a type number outside the list", {{"flag", true}}, "flag", "Invalid parameter type"},
      {"params match", {{"pm", std::string("1")}, {"mode", std::string("z")}}, "pm",
       "Parameter [pm] requires that the value of parameter [mode] to be x, y."},
      {"params match holds", {{"pm", std::string("1")}, {"mode", std::string("y")}}, "pm", ""},
      {"property match", {{"prop", std::string("1")}}, "prop",
       "Parameter [prop] requires that the value of property [tier] to be gold."},
      {"conditional with a condition", {}, "cprop",
       "Parameter [cprop] requires that the value of property [tier] to be none."},
  };
  for (const auto& c : cases) {
    auto result = calibration->Validate(Event("e", [&] {
      // A copy, because the table is constant.
      auto p = c.params;
      // Supplies the required parameter only where the case has none. The first case sets it to
      // empty text on purpose, and that must survive.
      if (!p.count("req")) p["req"] = std::string("r");
      return p;
    }()));
    // The case name is printed on failure, as all cases share this one line.
    EXPECT_EQ(Message(result, c.param), c.message) << c.name;
  }
  // A conditional parameter's warning alone makes the event a warning.
  auto warned = calibration->Validate(Event("e", {{"req", std::string("r")}, {"cprop", std::string("c")}}, {{"tier", "gold"}}));
  // Here req is present and cond is absent. A missing conditional parameter weighs less than a
  // missing required one, so the event does not fail.
  EXPECT_EQ(warned->Status(), Status::Warning);
}

TEST_F(AssistantAnalyticsTest, BooleanAndTextComparisons) {
  // The expected value stands before the actual one, but the comparison reads the other way round:
  // the actual value, the operator, then the expected value. So a Lt b holds with b as the
  // expected value, and the text 2.5 is Ge 2. For a boolean, 1 in either integer width, the text 1
  // and TRUE in capitals count as true, while 2 and the double 1.0 do not. An operator outside the
  // list gives false even for equal values.
  const struct {
    AssistantAnalyticsParamType type;
    AssistantAnalyticsCompareOperator op;
    AssistantAnalyticsValue expected, value;
    bool holds;
  } cases[] = {
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, true, true},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, int32_t{1}, true},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, int64_t{1}, true},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, std::string("1"), true},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, std::string("TRUE"), true},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, int32_t{2}, false},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Gt, true, false, false},
      {AssistantAnalyticsParamType::Boolean, AssistantAnalyticsCompareOperator::Eq, true, 1.0, false},
      {AssistantAnalyticsParamType::String, AssistantAnalyticsCompareOperator::Lt, std::string("b"), std::string("a"), true},
      {AssistantAnalyticsParamType::Double, AssistantAnalyticsCompareOperator::Ge, int32_t{2}, std::string("2.5"), true},
      {AssistantAnalyticsParamType::Int, AssistantAnalyticsCompareOperator::Ne, int32_t{2}, int64_t{2}, false},
      {AssistantAnalyticsParamType::Int, static_cast<AssistantAnalyticsCompareOperator>(9), int32_t{2}, int32_t{2}, false},
  };
  for (const auto& c : cases) {
    AssistantAnalyticsParamComparison comparison{c.op, c.expected};
    EXPECT_EQ(comparison.Compare(c.type, c.value), c.holds)
        << static_cast<int>(c.type) << " " << AssistantAnalyticsValueText(c.value);
  }
}

TEST_F(AssistantAnalyticsTest, EventStatisticsOrderIssuesThenTheRestThenMissingAndCountValues) {
  // Event c is not sent, so it can only come from the rules; its parameters are listed out of
  // alphabetical order on purpose.
  auto calibration = Rules(R"({ "event_rules": { "explicit": {
      "a": { "v": { "field_type": "Int" } }, "b": { "v": { "field_type": "Int" } }, "c": { "w": {}, "u": {} } } } })");
  std::vector<AssistantAnalyticsRecordPtr> records;
  // Numbers the records from 1 in the order they are added. The item is completed before it is
  // moved into a constant object, since it cannot be changed afterwards.
  auto add = [&](AssistantAnalyticsRecordItem item, int bits) {
    item.Sequence = static_cast<int32_t>(records.size() + 1);
    item.CapabilitiesValue = bits;
    records.push_back(std::make_shared<const AssistantAnalyticsRecordItem>(std::move(item)));
  };
  add(Event("a", {{"v", int32_t{1}}}), 1);
  // Text where the rule wants an integer: the one failing event of this set.
  add(Event("a", {{"v", std::string("x")}}), 4);
  add(Event("a", {{"v", int32_t{1}}}), 1);
  add(Event("b", {{"v", int32_t{2}}}), 2);
  // Counts as a record but not as an event, so it must stay out of the percentages below.
  AssistantAnalyticsRecordItem property;
  property.Kind = AssistantAnalyticsRecordKind::Property;
  property.PropertyKey = "tier";
  add(property, 0);
  auto snapshot = AssistantAnalyticsProvider::BuildSnapshot(records, calibration.get());
  // The numbers add up: four events and a property make five records, and three successes and one
  // issue make the four events.
  EXPECT_EQ(snapshot.Statistics.TotalRecords, 5);
  EXPECT_EQ(snapshot.Statistics.EventCount, 4);
  EXPECT_EQ(snapshot.Statistics.PropertyCount, 1);
  EXPECT_EQ(snapshot.Statistics.SuccessCount, 3);
  EXPECT_EQ(snapshot.Statistics.IssueCount, 1);
  // Issues are counted by parameter name and not by event.
  EXPECT_EQ(snapshot.Statistics.Issues.at("v"), 1);

  // The expected events are passed along so that c gets an entry although it has no record.
  auto stats = AssistantAnalyticsEventStatistic::FromRecords(snapshot.Records, snapshot.ExpectedEvents);
  // The checks below index up to the third entry, so a shorter list has to stop the test here.
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(stats[0]->EventName, "a");
  // Three of the four events; the property is not part of the total. With three quarters and one
  // quarter the result is exact in binary.
  EXPECT_DOUBLE_EQ(stats[0]->Percent, 0.75);
  // The sink bits of all its events joined together: 1, 4 and 1 give 5.
  EXPECT_EQ(stats[0]->CapabilitiesValue, 5);
  EXPECT_EQ(stats[0]->IssueCount, 1);
  EXPECT_EQ(stats[1]->EventName, "b");
  EXPECT_DOUBLE_EQ(stats[1]->Percent, 0.25);
  EXPECT_EQ(stats[2]->EventName, "c");
  EXPECT_TRUE(stats[2]->Missing);
  ASSERT_EQ(stats[2]->Parameters.size(), 2u);
  EXPECT_EQ(stats[2]->Parameters[0].Name, "u");  // sorted
  // Each parameter of a missing event gets a placeholder value, so the page has something to show
  // for it.
  EXPECT_EQ(stats[2]->Parameters[0].Values[0].Value, "MISSING");
  // The values of "a"'s parameter: the common one first, the failing one with its severity.
  const auto& v = stats[0]->Parameters.at(0);
  // Counts occurrences, not different values: 1 twice and x once.
  EXPECT_EQ(v.Count, 3);
  // One failing value is enough to mark the whole parameter, although the other two passed.
  EXPECT_EQ(v.Severity, AssistantAnalyticsIssueSeverity::Fail);
  ASSERT_EQ(v.Values.size(), 2u);
  EXPECT_EQ(v.Values[0].Value, "1");
  EXPECT_EQ(v.Values[0].Count, 2);
  EXPECT_EQ(v.Values[1].Value, "x");
  EXPECT_EQ(v.Values[1].Severity, AssistantAnalyticsIssueSeverity::Fail);
}

TEST_F(AssistantAnalyticsTest, TheSnapshotReadsTheRecorderInOrderWithThePropertiesInForce) {
  // The order of the next calls matters: the property is set between the two events, so the first
  // has no properties and the second has tier.
  auto recorder = std::make_shared<AnalyticsRecorder>(std::function<int()>{}, true, 100);
  recorder->Transmit("first", mavo::sdk::framework::ObjectMap{{"n", int32_t{1}}}, AnalyticsCapabilities(1), std::nullopt);
  recorder->TransmitProperty("tier", "gold");
  recorder->Transmit("second", std::nullopt, AnalyticsCapabilities(6), std::nullopt);
  // Placed before the provider's first load, when the message about the rules is logged.
  engine::LogCapture log;
  int loads = 0;
  // The first function holds its own reference to the recorder, while the second counts its calls
  // in a local variable, which has to outlive the provider.
  AssistantAnalyticsProvider provider([recorder] { return recorder; },
                                      [&loads]() -> std::optional<std::string> {
                                        ++loads;
                                        // The source does deliver a text, so what fails is reading
                                        // it and not finding it.
                                        return std::string("not json");
                                      });
  EXPECT_TRUE(provider.IsAvailable());
  auto snapshot = provider.LoadSnapshot();
  // A second load, made only to see whether the rules are requested again.
  provider.LoadSnapshot();
  EXPECT_EQ(loads, 1) << "a failed load is not tried again";
  EXPECT_TRUE(log.Contains("[AssistantAnalyticsProvider] calibration resource is invalid: Assistant/Analytics/analytics_calibration"));
  // Broken rules do not stop the snapshot: the records are still delivered, only without a
  // verdict.
  EXPECT_FALSE(snapshot.CalibrationLoaded);
  ASSERT_EQ(snapshot.Records.size(), 3u);
  EXPECT_EQ(snapshot.Records[0]->EventName, "first");
  // The properties are those at the time of the event; reading the latest ones would show tier
  // here as well.
  EXPECT_TRUE(snapshot.Records[0]->Properties->empty());
  EXPECT_EQ(snapshot.Records[1]->DisplayName(), "tier = gold");
  EXPECT_EQ(snapshot.Records[2]->EventName, "second");
  // An event sent to two sinks keeps both bits, 2 and 4, in one value.
  EXPECT_EQ(snapshot.Records[2]->CapabilitiesValue, 6);
  EXPECT_EQ(snapshot.Records[2]->Properties->at("tier"), "gold");
  // Without rules an event still has a result object, marked as ignored, so readers need no null
  // check.
  EXPECT_TRUE(snapshot.Records[2]->ValidationResult->IsIgnore());
  // The two events; the property is not counted among the ignored.
  EXPECT_EQ(snapshot.Statistics.IgnoredEventCount, 2);

  // Without a recorder the provider reports itself unavailable, and a snapshot asked for anyway is
  // empty.
  AssistantAnalyticsProvider none([] { return std::shared_ptr<AnalyticsRecorder>(); }, [] { return std::nullopt; });
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_TRUE(none.LoadSnapshot().Records.empty());
}

TEST_F(AssistantAnalyticsTest, ThePackagedRulesCoverTheGamesEvents) {
  // Leaving out the second argument makes the provider load the rules packaged with the game. The
  // absent recorder does not matter, as only the rules are read.
  AssistantAnalyticsProvider provider([] { return std::shared_ptr<AnalyticsRecorder>(); });
  // A reference into the provider, valid only while the provider lives.
  const auto& calibration = provider.LoadCalibration();
  ASSERT_NE(calibration, nullptr);
  std::vector<std::string> expected;
  for (const auto& e : calibration->ExpectedEvents()) expected.push_back(e.EventName);
  // The list is compared in order, so adding, removing or moving an expected event in the packaged
  // rules means updating it. Numbered names such as level_end_success_2 are not listed, although
  // they are validated below.
  EXPECT_EQ(expected, (std::vector<std::string>{"level_start", "level_end", "picture_end", "level_hint",
                                                "earn_virtual_currency"}));
  auto numbered = calibration->Validate(
      Event("level_end_success_2", {{"item_category", std::string("main")}, {"item_id", std::string("p1")}}));
  // The number in the name, 2, passes the check for being above zero, and both item parameters are
  // given.
  EXPECT_TRUE(numbered->IsSuccess());
  // The parameter n is not sent with the event; it is taken from the end of the name. Here it is
  // 0, which fails the check that 2 passed above.
  EXPECT_EQ(Message(calibration->Validate(Event("level_end_success_0", {{"item_category", std::string("m")},
                                                                         {"item_id", std::string("p")}})),
                    "n"),
            "Invalid parameter value! Should be Gt 0");
}

}  // namespace
}  // namespace devtools
