#pragma once
// Decides whether a map of named facts satisfies a rule of a small JSON language:
//
//   {"any": [{"field": "android_sdk_version", "op": "<", "value": 26},
//            {"field": "model", "op": "in", "value": ["A", "B"]}]}
//
// A node is exactly one of "all", "any", "none" (non-empty arrays of nodes), "not" (one node) or
// a leaf ("field", "op", "value", optional "missingField" and "defaultValue"). The whole rule is
// validated by `Create`, so an accepted rule can be evaluated many times. The answer has three
// values: 0 no match, 1 match, 2 undetermined (a missing field with "ignore").
//
// Remote patterns of "regex" are bounded: at most `MaxPatternLength` characters, and a match that
// runs into the engine's step or depth limits answers no match instead of hanging the frame.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// A rule or an argument that cannot be used, with the argument's name.
class ArgumentException : public std::invalid_argument {
 public:
  ArgumentException(const std::string& message, std::string paramName)
      : std::invalid_argument(message), _paramName(std::move(paramName)) {}
  const std::string& ParamName() const { return _paramName; }

 private:
  std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName)
      : ArgumentException("Value cannot be null. (Parameter '" + paramName + "')", paramName) {}
};

// A comparison (or a missing-field word) the rule language cannot carry out.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum class RuleEvalState : int32_t { False = 0, True = 1, Ignored = 2 };

struct RuleEvaluationResult {
  RuleEvalState State = RuleEvalState::False;
  bool IsMatch() const { return State == RuleEvalState::True; }
};

class ConditionRuleEvaluator {
 public:
  enum class MissingFieldBehavior { UseFalse = 0, UseTrue = 1, Ignore = 2, UseDefaultValue = 3 };

  // Field name (case-sensitive) → value: text, bool, whole or real number, list, map or null.
  using Context = std::map<std::string, nlohmann::json, std::less<>>;

  static constexpr std::size_t MaxPatternLength = 512;

  // Throws ArgumentException for blank or invalid text or an invalid rule (the message names the
  // node's path, "$.not.any[1]"), InvalidOperationException for an unknown missing-field word.
  static ConditionRuleEvaluator Create(std::string_view ruleSetJson);

  // 0, 1 or 2. InvalidOperationException from a comparison that cannot be made; a null context
  // throws ArgumentNullException ("context").
  int32_t Evaluate(const Context& context) const;
  int32_t Evaluate(const Context* context) const;

  struct Node;

 private:
  explicit ConditionRuleEvaluator(std::shared_ptr<const Node> root) : _root(std::move(root)) {}
  std::shared_ptr<const Node> _root;
};

}  // namespace game
