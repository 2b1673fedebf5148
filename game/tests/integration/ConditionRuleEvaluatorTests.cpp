/*
 * Tests the rules that decide by JSON conditions whether a set of fields matches. Create parses
 * and checks the whole rule tree, and Evaluate then runs it against a context of named values,
 * giving 1 for a match, 0 for no match and 2 for undecided. Errors in a rule surface in Create
 * with the path of the faulty node, while errors that depend on the actual values surface in
 * Evaluate. Most cases are tables of a rule and its expected outcome.
 */
#include "game/integration/ConditionRuleEvaluator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace game {
namespace {

using Context = ConditionRuleEvaluator::Context;
using Json = nlohmann::json;

// Turns success into text as well, so one table can hold rejected and accepted rules. Catching the
// common base class leaves the exact error type to a separate test.
std::string CreateError(const std::string& rule) {
  try {
    ConditionRuleEvaluator::Create(rule);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "accepted";
}

// Paths start at $ for the root and count children from zero, so $.not.any[1] is the second child
// of an any group inside a not. The last row shows that a value of null counts as given, whereas
// leaving the value out is an error.
TEST(ConditionRuleEvaluator, CreateRejectsInvalidRulesNamingTheNode) {
  struct Case {
    const char* rule;
    const char* error;
  } cases[] = {
      {"", "Rule set JSON cannot be null or empty."},
      {"  \n", "Rule set JSON cannot be null or empty."},
      {"{\"all\":", "Rule set JSON is not valid JSON."},
      {"[]", "Rule node at '$' must be a JSON object."},
      {"{}", "Rule node at '$' must use exactly one shape."},
      {R"({"all":[{"field":"a","op":"==","value":1}],"field":"a"})", "Rule node at '$' must use exactly one shape."},
      {R"({"all":[]})", "Rule group at '$.all' must be a non-empty array."},
      {R"({"none":{"field":"a"}})", "Rule group at '$.none' must be a non-empty array."},
      {R"({"not":{"any":[{"field":"a","op":"==","value":1},{"field":"","op":"==","value":1}]}})",
       "Leaf rule at '$.not.any[1]' must include a non-empty field."},
      {R"({"field":"a","value":1})", "Leaf rule at '$' must include an operator."},
      {R"({"field":"a","op":"=="})", "Leaf rule at '$' must include a value."},
      {R"({"field":"a","op":"~","value":1})", "Leaf rule at '$' uses unsupported operator '~'."},
      {R"({"field":"a","op":"==","value":1,"missingField":"skip"})", "Unsupported missingField behavior 'skip'."},
      {R"({"field":"a","op":"in","value":1})", "Leaf rule at '$' requires an array value for operator 'in'."},
      {R"({"field":"a","op":"regex","value":3})", "Leaf rule at '$' requires a string value for operator 'regex'."},
      {R"({"field":"a","op":"==","value":1,"missingField":"use_default_value"})",
       "Leaf rule at '$' requires defaultValue when missingField is use_default_value."},
      {R"({"any":[{"field":"a","op":"==","value":{"x":1}}]})",
       "Value at '$.any[0].value' must be a scalar or an array of scalars."},
      {R"({"field":"a","op":"in","value":[1,[2]]})", "Value at '$.value' must be a scalar or an array of scalars."},
      {R"({"field":"a","op":"==","value":1,"defaultValue":{}})",
       "Value at '$.defaultValue' must be a scalar or an array of scalars."},
      {R"({"field":"a","op":"regex","value":"(ab"})", "Leaf rule at '$' contains an invalid regex pattern."},
      {R"({"field":"a","op":"==","value":null})", "accepted"},
  };
  for (const Case& c : cases) EXPECT_EQ(CreateError(c.rule), c.error) << c.rule;
}

TEST(ConditionRuleEvaluator, ErrorTypesCarryTheirArgument) {
  try {
    ConditionRuleEvaluator::Create("{oops");
    // Reached if Create throws nothing. An exception of a different type passes the catch below
    // and fails the test too.
    FAIL();
  } catch (const ArgumentException& error) {
    EXPECT_EQ(error.ParamName(), "ruleSetJson");
    // Throws the inner exception if there is one. With nothing nested the call returns quietly, so
    // this check would fail.
    EXPECT_THROW(std::rethrow_if_nested(error), std::invalid_argument);  // the parse error, with its reason
  }
  // An unknown missingField word has a different error type from malformed JSON, so callers that
  // catch ArgumentException alone will not see it.
  EXPECT_THROW(ConditionRuleEvaluator::Create(R"({"field":"a","op":"==","value":1,"missingField":"x"})"),
               InvalidOperationException);
  auto rule = ConditionRuleEvaluator::Create(R"({"field":"a","op":"==","value":1})");
  EXPECT_THROW(rule.Evaluate(nullptr), ArgumentNullException);
}

// Two values are compared as numbers if both can be read so, then as booleans, then as text. That
// makes "3072" an upper limit for 2048, "1,024.50" equal to 1024.5 and "TRUE" equal to true. Text
// keeps its case, so "B" differs from "b". Null equals null but not an empty text, and regex does
// not match the number 2 even with the pattern "2".
TEST(ConditionRuleEvaluator, LeavesCompareByNumberBoolThenText) {
  struct Case {
    const char* rule;
    Json actual;
    int32_t result;
  } cases[] = {
      {R"({"field":"f","op":"<=","value":"3072"})", 2048, 1},
      {R"({"field":"f","op":"<=","value":3072})", 4096, 0},
      {R"({"field":"f","op":"==","value":10})", "10", 1},
      {R"({"field":"f","op":"==","value":true})", "TRUE", 1},
      {R"({"field":"f","op":"==","value":1.0})", 1, 1},
      {R"({"field":"f","op":"==","value":"1,024.50"})", 1024.5, 1},
      {R"({"field":"f","op":"==","value":"0.1"})", 0.1, 1},
      {R"({"field":"f","op":"!=","value":"B"})", "b", 1},
      {R"({"field":"f","op":"==","value":null})", nullptr, 1},
      {R"({"field":"f","op":"==","value":null})", "", 0},
      {R"({"field":"f","op":">","value":"abc"})", "abd", 1},
      {R"({"field":"f","op":">=","value":"1e3"})", "1e3", 1},  // no exponent: both texts, equal
      {R"({"field":"f","op":"in","value":[1,2,3]})", 2.0, 1},
      {R"({"field":"f","op":"not_in","value":["A","B"]})", "B", 0},
      {R"({"field":"f","op":"regex","value":"^Pixel [0-9]+$"})", "Pixel 7", 1},
      {R"({"field":"f","op":"regex","value":"^Pixel"})", "Galaxy", 0},
      {R"({"field":"f","op":"regex","value":"2"})", 2, 0},
  };
  for (const Case& c : cases) {
    Context context{{"f", c.actual}};
    EXPECT_EQ(ConditionRuleEvaluator::Create(c.rule).Evaluate(context), c.result) << c.rule << " " << c.actual;
  }
}

// Here "x" cannot be read as a number and 5 is not text, so there is no order between them. Create
// accepts the rule because the kind of the actual value is known only when a context arrives.
TEST(ConditionRuleEvaluator, OrderingAcrossKindsIsAnError) {
  auto rule = ConditionRuleEvaluator::Create(R"({"field":"brand","op":">","value":5})");
  try {
    rule.Evaluate(Context{{"brand", "x"}});
    FAIL();
  } catch (const InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "Cannot compare values 'x' and '5' with an ordering operator.");
  }
  EXPECT_THROW(rule.Evaluate(Context{{"brand", nullptr}}), InvalidOperationException);
}

// A missing field marked ignore gives 2. Inside a group such a child steps aside and the others
// decide: all of ignored and matching is 1, any of ignored and failing is 0. If nothing else is
// left the group is 2 as well, and not passes 2 through unchanged. Without a missingField setting
// the leaf is 0, and with the default value 20 the test 20 < 26 gives 1.
TEST(ConditionRuleEvaluator, GroupsAndMissingFieldsAreThreeValued) {
  const std::string ignored = R"({"field":"gone","op":"==","value":1,"missingField":"ignore"})";
  const std::string matches = R"({"field":"a","op":"==","value":1})";
  const std::string fails = R"({"field":"a","op":"==","value":2})";
  struct Case {
    std::string rule;
    int32_t result;
  } cases[] = {
      {R"({"all":[)" + ignored + "," + matches + "]}", 1},
      {ignored, 2},
      {R"({"not":)" + ignored + "}", 2},
      {R"({"all":[)" + ignored + "," + fails + "]}", 0},
      {R"({"any":[)" + ignored + "," + fails + "]}", 0},
      {R"({"any":[)" + ignored + "," + ignored + "]}", 2},
      {R"({"none":[)" + fails + "," + ignored + "]}", 1},
      {R"({"none":[)" + matches + "]}", 0},
      {R"({"not":)" + fails + "}", 1},
      {R"({"field":"gone","op":"==","value":1})", 0},
      {R"({"field":"gone","op":"==","value":1,"missingField":"use_true"})", 1},
      {R"({"field":"gone","op":"<","value":26,"missingField":"use_default_value","defaultValue":20})", 1},
  };
  // Only the field a exists, so the rules on gone take the missing-field path.
  const Context context{{"a", 1}};
  for (const Case& c : cases) EXPECT_EQ(ConditionRuleEvaluator::Create(c.rule).Evaluate(context), c.result) << c.rule;
}

// One character over MaxPatternLength is already refused by Create. The shorter patterns are
// accepted there and have to be stopped while matching.
TEST(ConditionRuleEvaluator, HostilePatternsNeitherHangNorCrash) {
  // Too long to be accepted at all.
  EXPECT_EQ(CreateError(R"({"field":"f","op":"regex","value":")" +
                        std::string(ConditionRuleEvaluator::MaxPatternLength + 1, 'a') + "\"}"),
            "Leaf rule at '$' contains an invalid regex pattern.");
  // Catastrophic backtracking and deep recursion run into the engine's limits: no match.
  const Context context{{"f", std::string(4000, 'a') + "!"}};
  for (const char* pattern : {"^(a+)+$", "^(a|aa)*b", "^((a)*)*$"}) {
    // Building the rule through the JSON library escapes the pattern, which joining strings by
    // hand would not do.
    auto rule = ConditionRuleEvaluator::Create(Json{{"field", "f"}, {"op", "regex"}, {"value", pattern}}.dump());
    EXPECT_EQ(rule.Evaluate(context), 0) << pattern;
  }
}

}  // namespace
}  // namespace game
