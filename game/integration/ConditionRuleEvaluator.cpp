/*
 * Turns the text of a rule into a tree of checked nodes once, then runs that tree against a map of
 * facts as often as wanted. Create parses the JSON and hands it to Validate, which walks it
 * recursively, compiles the regex patterns on the way and throws at the first node it cannot
 * accept. Evaluate walks the finished tree with EvaluateNode: groups combine their children's 0, 1
 * or 2, and a leaf looks up its fact and passes it to Compare. The tree is immutable and shared,
 * so evaluations leave nothing behind in it.
 */
#include "game/integration/ConditionRuleEvaluator.h"

// Must stand before the include: pcre2.h uses it to map the plain pcre2_ names to the 8-bit
// functions that work on char text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/storage/Json.h"

namespace game {
namespace {

using Json = nlohmann::json;
using Behavior = ConditionRuleEvaluator::MissingFieldBehavior;

enum class Op { Eq, Ne, Gt, Ge, Lt, Le, In, NotIn, Regex };
enum class Kind { All, Any, None, Not, Leaf };

// Names are matched exactly, without trimming or case folding, so "IN" or " ==" is rejected as
// unsupported.
constexpr std::array<std::pair<std::string_view, Op>, 9> kOperators{{{"==", Op::Eq},
                                                                     {"!=", Op::Ne},
                                                                     {">", Op::Gt},
                                                                     {">=", Op::Ge},
                                                                     {"<", Op::Lt},
                                                                     {"<=", Op::Le},
                                                                     {"in", Op::In},
                                                                     {"not_in", Op::NotIn},
                                                                     {"regex", Op::Regex}}};
// The order counts: Validate treats indexes 0 to 2 as the array groups all, any and none, and
// handles "not" apart because it holds a single node.
constexpr std::array<std::string_view, 4> kGroups{"all", "any", "none", "not"};

// Steps and backtracking memory one match may take: far above what a fact of a few dozen
// characters needs, far below a visible stall.
constexpr uint32_t kMatchLimit = 100000;
constexpr uint32_t kDepthLimit = 2000;
constexpr uint32_t kHeapLimitKiB = 1024;

// A compiled remote pattern, shared by every evaluation of its leaf.
class Pattern {
 public:
  // Returns null and fills `error` when the pattern is too long or does not compile. The length is
  // counted in bytes, so a non-ASCII character uses up more than one.
  static std::shared_ptr<const Pattern> Compile(const std::string& text, std::string& error) {
    if (text.size() > ConditionRuleEvaluator::MaxPatternLength) {
      error = "the pattern is " + std::to_string(text.size()) + " characters, more than " +
              std::to_string(ConditionRuleEvaluator::MaxPatternLength);
      return nullptr;
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    // The pattern is read as UTF-8. PCRE2_MATCH_INVALID_UTF lets a subject with broken UTF-8 be
    // searched in its valid stretches instead of failing the match.
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                         PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr);
    if (!compiled) {
      std::array<PCRE2_UCHAR, 256> message{};
      pcre2_get_error_message(code, message.data(), message.size());
      error = std::string(reinterpret_cast<const char*>(message.data())) + " at offset " + std::to_string(offset);
      return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it; the shared pointer takes
    // over `compiled` and frees it through the destructor.
    return std::shared_ptr<const Pattern>(new Pattern(compiled));
  }

  // Both PCRE2 free functions accept null, which covers a match context that could not be created.
  ~Pattern() {
    pcre2_match_context_free(_context);
    pcre2_code_free(_code);
  }
  // A copy would free the same PCRE2 handles twice, so a Pattern is shared by pointer only.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // Unanchored search. A match that hits a limit (or any engine error) is no match.
  bool Matches(const std::string& subject) const {
    // Match data is made for each call, so the shared const Pattern holds no result of an earlier
    // match.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(_code, nullptr);
    if (!data) return false;
    const int rc = pcre2_match(_code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data,
                               _context);
    pcre2_match_data_free(data);
    // PCRE2 returns a negative code both for "no match" and for errors such as a limit reached;
    // zero or more means a match was found.
    return rc >= 0;
  }

 private:
  explicit Pattern(pcre2_code* code) : _code(code), _context(pcre2_match_context_create(nullptr)) {
    if (_context) {
      pcre2_set_match_limit(_context, kMatchLimit);
      pcre2_set_depth_limit(_context, kDepthLimit);
      pcre2_set_heap_limit(_context, kHeapLimitKiB);
    }
  }
  pcre2_code* _code;
  pcre2_match_context* _context;
};

// ---- values ----

bool IsScalar(const Json& v) { return v.is_null() || v.is_boolean() || v.is_number() || v.is_string(); }

// A number in the invariant culture: white space, a leading or trailing sign, digits with
// thousands separators, one decimal point; no exponent.
std::optional<long double> ParseNumberText(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // One sign is taken off, the leading one first: "5-" gives -5, while "-5-" keeps a sign and is
  // refused below. A space between sign and digits is refused too.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (!text.empty() && (text.back() == '+' || text.back() == '-')) {
    negative = text.back() == '-';
    text.remove_suffix(1);
  }
  // Collects the digits and the point without the separators: "1,234.5" becomes "1234.5". Group
  // sizes are not checked, so "1,2" reads as 12, but a comma before the first digit or after the
  // point makes the text no number.
  std::string digits;
  bool point = false, any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
    } else if (c == ',' && !point) {
      if (!any) return std::nullopt;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else {
      return std::nullopt;
    }
  }
  // Catches empty text, a lone sign and a lone "."; ".5" has a digit and passes.
  if (!any) return std::nullopt;
  const long double value = std::strtold(digits.c_str(), nullptr);
  return negative ? -value : value;
}

// The numeric form of a value, or none. Booleans, null, arrays and objects have none, which sends
// Equal and Order on to their next way of comparing.
std::optional<long double> ToDecimal(const Json& v) {
  switch (v.type()) {
    case Json::value_t::number_integer: return static_cast<long double>(v.get<int64_t>());
    case Json::value_t::number_unsigned: return static_cast<long double>(v.get<uint64_t>());
    case Json::value_t::number_float: {
      const double d = v.get<double>();
      // A real number becomes a decimal of 15 significant digits, so 0.1 equals the text "0.1".
      if (!std::isfinite(d) || std::fabs(d) > 7.9e28) return std::nullopt;
      std::array<char, 40> buffer{};
      std::snprintf(buffer.data(), buffer.size(), "%.15g", d);
      return std::strtold(buffer.data(), nullptr);
    }
    case Json::value_t::string: return ParseNumberText(v.get_ref<const std::string&>());
    default: return std::nullopt;
  }
}

// Accepts booleans and the words "true" and "false" in any letter case with spaces around them.
// Numbers are not booleans, so 1 does not equal true.
std::optional<bool> ToBool(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (!v.is_string()) return std::nullopt;
  std::string_view text = v.get_ref<const std::string&>();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only the value is lowered, so `word` must be given in lower case.
  auto same = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
  };
  if (same("true")) return true;
  if (same("false")) return false;
  return std::nullopt;
}

// The invariant text form; none is "".
std::string Text(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "";
    case Json::value_t::string: return v.get<std::string>();
    case Json::value_t::boolean: return v.get<bool>() ? "True" : "False";
    // std::to_chars writes the shortest digits that read back as the same double, whatever the
    // locale.
    case Json::value_t::number_float: {
      std::array<char, 40> buffer{};
      auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v.get<double>());
      return ec == std::errc() ? std::string(buffer.data(), end) : v.dump();
    }
    default: return v.dump();
  }
}

// Tries the readings in order: both as numbers, both as booleans, null, then text. So 26 equals
// "26", "1.0" equals "1", and true equals "TRUE". Changing the order changes answers, since "1.0"
// and "1" differ as text.
bool Equal(const Json& a, const Json& b) {
  auto da = ToDecimal(a), db = ToDecimal(b);
  if (da && db) return *da == *db;
  auto ba = ToBool(a), bb = ToBool(b);
  if (ba && bb) return *ba == *bb;
  // Null equals only null. Without this line it would equal the empty text, because Text turns
  // null into "".
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  return Text(a) == Text(b);
}

// Returns -1, 0 or 1. Numbers come first, so "10" is above "9"; texts that are not both numbers
// compare byte by byte, so "1.10.0", with its two points, sorts below "1.9.0". Any other pair,
// such as a word against 5 or two booleans, throws.
int Order(const Json& actual, const Json& expected) {
  auto da = ToDecimal(actual), de = ToDecimal(expected);
  if (da && de) return *da < *de ? -1 : (*da > *de ? 1 : 0);
  if (actual.is_string() && expected.is_string()) {
    const int c = actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  auto shown = [](const Json& v) { return v.is_null() ? std::string("null") : Text(v); };
  throw InvalidOperationException("Cannot compare values '" + shown(actual) + "' and '" + shown(expected) +
                                  "' with an ordering operator.");
}

// "field", "op" and "missingField" as text; anything but a scalar is blank.
std::string MemberText(const Json& node, const char* name) {
  auto it = node.find(name);
  if (it == node.end() || it->is_null() || it->is_structured()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && (c < '\t' || c > '\r')) return false;
  }
  return true;
}

// An absent, null or structured "missingField" arrives as "" and means use_false. An unknown word
// throws InvalidOperationException, unlike the other rule errors, which are ArgumentException.
Behavior ParseBehavior(const std::string& word) {
  if (word.empty() || word == "use_false") return Behavior::UseFalse;
  if (word == "use_true") return Behavior::UseTrue;
  if (word == "ignore") return Behavior::Ignore;
  if (word == "use_default_value") return Behavior::UseDefaultValue;
  throw InvalidOperationException("Unsupported missingField behavior '" + word + "'.");
}

// JSON null counts as a scalar and passes, and so does an empty array; objects and arrays inside
// arrays are refused. `path` only serves the message.
void ValidateValue(const Json* token, const std::string& path) {
  if (!token) throw ArgumentException("Value at '" + path + "' cannot be null token.", "path");
  if (IsScalar(*token)) return;
  if (token->is_array()) {
    for (const Json& element : *token) {
      if (!IsScalar(element)) {
        throw ArgumentException("Value at '" + path + "' must be a scalar or an array of scalars.", "path");
      }
    }
    return;
  }
  throw ArgumentException("Value at '" + path + "' must be a scalar or an array of scalars.", "path");
}

}  // namespace

// One checked rule node. Groups use `kind` and `children`; the remaining members matter only for a
// leaf, and `pattern` is set only for the regex operator. Copies of a node share the compiled
// pattern.
struct ConditionRuleEvaluator::Node {
  Kind kind = Kind::Leaf;
  std::vector<Node> children;  // groups; "not" holds one
  std::string field;
  Op op = Op::Eq;
  Json value;
  Behavior missing = Behavior::UseFalse;
  Json defaultValue;
  std::shared_ptr<const Pattern> pattern;
};

namespace {

using Node = ConditionRuleEvaluator::Node;

// Checks one JSON node and builds its Node, calling itself for children with a longer path, so an
// error deep down names its place, such as "$.any[0].value".
Node Validate(const Json& json, const std::string& path) {
  // Always throws, so the code after each failed check can rely on the condition, for example when
  // it dereferences `valueIt`.
  auto fail = [](const std::string& message) { throw ArgumentException(message, "node"); };
  if (!json.is_object()) fail("Rule node at '" + path + "' must be a JSON object.");
  // One leaf key is enough to make a leaf, so {"field": "x"} gets the precise message about its
  // operator. Leaf keys together count as one shape: {} has none, and "op" beside "all" makes two,
  // both refused. Unknown keys are ignored.
  const bool isLeaf = json.contains("field") || json.contains("op") || json.contains("value");
  int shapes = isLeaf ? 1 : 0;
  for (std::string_view group : kGroups) shapes += json.contains(group) ? 1 : 0;
  if (shapes != 1) fail("Rule node at '" + path + "' must use exactly one shape.");

  Node node;
  for (std::size_t g = 0; g < 3 && !isLeaf; ++g) {
    auto it = json.find(kGroups[g]);
    if (it == json.end()) continue;
    const std::string groupPath = path + "." + std::string(kGroups[g]);
    if (!it->is_array() || it->empty()) fail("Rule group at '" + groupPath + "' must be a non-empty array.");
    node.kind = g == 0 ? Kind::All : (g == 1 ? Kind::Any : Kind::None);
    node.children.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
      node.children.push_back(Validate((*it)[i], groupPath + "[" + std::to_string(i) + "]"));
    }
    return node;
  }
  // With exactly one shape present and the leaf and array groups ruled out, "not" must be there,
  // so at() finds it.
  if (!isLeaf) {
    node.kind = Kind::Not;
    node.children.push_back(Validate(json.at("not"), path + ".not"));
    return node;
  }

  node.field = MemberText(json, "field");
  if (IsBlank(node.field)) fail("Leaf rule at '" + path + "' must include a non-empty field.");
  const std::string op = MemberText(json, "op");
  if (IsBlank(op)) fail("Leaf rule at '" + path + "' must include an operator.");
  auto valueIt = json.find("value");
  if (valueIt == json.end()) fail("Leaf rule at '" + path + "' must include a value.");
  for (std::string_view group : kGroups) {
    if (json.contains(group)) fail("Leaf rule at '" + path + "' cannot mix group properties.");
  }
  bool known = false;
  for (const auto& [name, which] : kOperators) {
    if (name == op) {
      node.op = which;
      known = true;
    }
  }
  if (!known) fail("Leaf rule at '" + path + "' uses unsupported operator '" + op + "'.");
  node.missing = ParseBehavior(MemberText(json, "missingField"));
  // Only membership and regex demand a certain value type here. An ordering operator with an array
  // value is accepted and throws from Order once a fact is compared.
  if ((node.op == Op::In || node.op == Op::NotIn) && !valueIt->is_array()) {
    fail("Leaf rule at '" + path + "' requires an array value for operator '" + op + "'.");
  }
  if (node.op == Op::Regex && !valueIt->is_string()) {
    fail("Leaf rule at '" + path + "' requires a string value for operator '" + op + "'.");
  }
  auto defaultIt = json.find("defaultValue");
  if (node.missing == Behavior::UseDefaultValue && defaultIt == json.end()) {
    fail("Leaf rule at '" + path + "' requires defaultValue when missingField is use_default_value.");
  }
  ValidateValue(&*valueIt, path + ".value");
  node.value = *valueIt;
  // A default is checked and kept whenever it is present, even if the missing-field behavior does
  // not use it.
  if (defaultIt != json.end()) {
    ValidateValue(&*defaultIt, path + ".defaultValue");
    node.defaultValue = *defaultIt;
  }
  // Compiling here makes a bad pattern fail in Create and spares each evaluation the work.
  if (node.op == Op::Regex) {
    std::string error;
    node.pattern = Pattern::Compile(node.value.get<std::string>(), error);
    if (!node.pattern) {
      // The compile error travels as the nested exception.
      try {
        // std::throw_with_nested attaches the exception being handled, so the error text is first
        // thrown and caught on the spot.
        throw std::invalid_argument(error);
      } catch (...) {
        std::throw_with_nested(
            ArgumentException("Leaf rule at '" + path + "' contains an invalid regex pattern.", "pattern"));
      }
    }
  }
  return node;
}

// Applies the leaf's operator with the fact on the left and the rule's value on the right. It
// answers 0 or 1, never 2, or throws.
int32_t Compare(const Node& leaf, const Json& actual) {
  const Json& expected = leaf.value;
  switch (leaf.op) {
    case Op::Eq: return Equal(actual, expected) ? 1 : 0;
    case Op::Ne: return Equal(actual, expected) ? 0 : 1;
    case Op::Gt: return Order(actual, expected) > 0 ? 1 : 0;
    case Op::Ge: return Order(actual, expected) >= 0 ? 1 : 0;
    case Op::Lt: return Order(actual, expected) < 0 ? 1 : 0;
    case Op::Le: return Order(actual, expected) <= 0 ? 1 : 0;
    case Op::In:
    case Op::NotIn: {
      if (!expected.is_array()) throw InvalidOperationException("Membership operators require an array value.");
      bool found = false;
      for (const Json& element : expected) {
        if (Equal(actual, element)) {
          found = true;
          break;
        }
      }
      // For "in" the answer is `found`, for "not_in" its opposite. With an empty array "in" gives
      // 0 and "not_in" gives 1.
      return found == (leaf.op == Op::In) ? 1 : 0;
    }
    case Op::Regex:
      if (!leaf.pattern) throw InvalidOperationException("Regex operator requires a string pattern.");
      // Facts are not converted to text for a regex: the number 26 fails the pattern "26", though
      // "==" would accept it.
      if (!actual.is_string()) return 0;
      return leaf.pattern->Matches(actual.get_ref<const std::string&>()) ? 1 : 0;
  }
  throw InvalidOperationException("Unsupported operator.");
}

// Groups stop at the first child that settles them, so later children are not evaluated and a
// comparison there cannot throw. The order of children in a rule can therefore matter.
int32_t EvaluateNode(const Node& node, const ConditionRuleEvaluator::Context& context) {
  switch (node.kind) {
    // One 0 decides. Undetermined children are passed over, so 1 and 2 give 1, while 2 and 2 give
    // 2 because nothing matched or failed.
    case Kind::All: {
      bool matched = false;
      for (const Node& child : node.children) {
        const int32_t r = EvaluateNode(child, context);
        if (r == 0) return 0;
        matched = matched || r == 1;
      }
      return matched ? 1 : 2;
    }
    // One 1 decides. Otherwise a single real failure is enough for 0: results 0 and 2 give 0, and
    // 2 alone stays 2.
    case Kind::Any: {
      bool failed = false;
      for (const Node& child : node.children) {
        const int32_t r = EvaluateNode(child, context);
        if (r == 1) return 1;
        failed = failed || r == 0;
      }
      return failed ? 0 : 2;
    }
    // The reverse of "any": a matching child gives 0, results 0 and 2 give 1, and only
    // undetermined children give 2.
    case Kind::None: {
      bool failed = false;
      for (const Node& child : node.children) {
        const int32_t r = EvaluateNode(child, context);
        if (r == 1) return 0;
        failed = failed || r == 0;
      }
      return failed ? 1 : 2;
    }
    case Kind::Not: {
      const int32_t r = EvaluateNode(node.children.front(), context);
      // 1 - r swaps 0 and 1. An undetermined 2 has to be kept apart, as it would become -1.
      return r == 2 ? 2 : 1 - r;
    }
    case Kind::Leaf: break;
  }
  // A fact that is present with a null value is not missing: it is compared as null and the
  // missing-field behavior is not consulted.
  if (auto it = context.find(node.field); it != context.end()) return Compare(node, it->second);
  switch (node.missing) {
    case Behavior::UseFalse: return 0;
    case Behavior::UseTrue: return 1;
    case Behavior::Ignore: return 2;
    // The default takes the place of the fact and still goes through the operator: a default of 30
    // under "<" 26 gives 0.
    case Behavior::UseDefaultValue: return Compare(node, node.defaultValue);
  }
  return 0;
}

}  // namespace

ConditionRuleEvaluator ConditionRuleEvaluator::Create(std::string_view ruleSetJson) {
  if (IsBlank(ruleSetJson)) throw ArgumentException("Rule set JSON cannot be null or empty.", "ruleSetJson");
  Json root;
  try {
    root = engine::ParseJsonOrThrow(ruleSetJson);
  } catch (const std::invalid_argument&) {
    // Keeps the parser's own error as the nested exception, so a caller can still get at the
    // detail.
    std::throw_with_nested(ArgumentException("Rule set JSON is not valid JSON.", "ruleSetJson"));
  }
  // Validate stays outside the try block: ArgumentException is itself a std::invalid_argument, so
  // a rule error raised inside would be reported as invalid JSON. Copies of the evaluator share
  // this one tree.
  return ConditionRuleEvaluator(std::make_shared<const Node>(Validate(root, "$")));
}

// Refuses a null pointer before dereferencing it, then gives the same answer as the reference
// overload.
int32_t ConditionRuleEvaluator::Evaluate(const Context* context) const {
  if (!context) throw ArgumentNullException("context");
  return Evaluate(*context);
}

int32_t ConditionRuleEvaluator::Evaluate(const Context& context) const { return EvaluateNode(*_root, context); }

}  // namespace game
