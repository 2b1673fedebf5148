/*
 * Checks the conversion of structs to JSON text and back through field lists declared beside the
 * types. The sample types mix scalars, an enum, nested structs, containers, an optional and
 * private members, so a single Record round trip exercises them together. Typed tests go from
 * struct to text and back, then feed in text with absent members, wrong types or too much nesting,
 * and look at both the result and the error string. The rest work on untyped parsed values, where
 * member order, repeated keys and partly readable text matter. The tests share types but no
 * mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Json.h"

using namespace engine;

namespace jsontest {

// The gap before C tells a value from a position: C must be written as 5, where its position would
// give 2.
enum class Mode { A = 0, B = 1, C = 5 };

// The defaults are neither zero nor empty, so a member absent from the text can be told from one
// that was reset: {"pic": "b"} must read as level 3, pic "b".
struct Pic {
  int level = 3;
  std::string pic = "p";
  bool operator==(const Pic&) const = default;
};
SPOTDIFF_JSON_FIELDS(Pic, level, pic)

// Declared out of alphabetical order on purpose: output must follow declaration.
struct Record {
  std::string name = "def";
  int count = 7;
  float ratio = 0.5f;
  bool on = true;
  Mode mode = Mode::B;
  // Differs from Pic's own defaults. Reading {"pic": "q"} into it must give level 9, not 3, which
  // shows that a nested struct is filled in place and not built anew.
  Pic inner{9, "inner"};
  std::vector<Pic> items;
  std::optional<Pic> maybe;
  std::vector<int> numbers;
  std::map<std::string, int> counts;
  std::int64_t stamp = 0;
  bool operator==(const Record&) const = default;
};
// A member added to Record but not listed here would be neither written nor read. The round trip
// below notices that only if the test also gives the member a value other than its default.
SPOTDIFF_JSON_FIELDS(Record, name, count, ratio, on, mode, inner, items, maybe, numbers, counts, stamp)

class Hidden {
 public:
  Hidden() = default;
  Hidden(int zeta, std::string alpha) : _zeta(zeta), _alpha(std::move(alpha)) {}
  bool operator==(const Hidden&) const = default;

 private:
  // Sits inside the class because the listed members are private. The keys are the member names as
  // spelled, underscore included.
  SPOTDIFF_JSON_FRIEND_FIELDS(Hidden, _zeta, _alpha)
  int _zeta = 1;
  std::string _alpha = "a";
};

}  // namespace jsontest

using jsontest::Hidden;
using jsontest::Mode;
using jsontest::Pic;
using jsontest::Record;

TEST(Json, WritesFieldsInDeclarationOrderWithEnumsAsNumbers) {
  Record r;
  // 0.1f has no exact binary form and widens to about 0.10000000149 as a double. The expected 0.1
  // therefore requires the short float form in the output.
  r.ratio = 0.1f;
  r.mode = Mode::C;
  r.items = {{1, "a"}, {2, "b"}};
  // Given as z, b but expected as b, z: std::map sorts its keys, so declaration order applies to
  // struct fields and not to map entries.
  r.counts = {{"z", 1}, {"b", 2}};
  r.stamp = 1700000000123;
  EXPECT_EQ(ToJson(r),
            R"({"name":"def","count":7,"ratio":0.1,"on":true,"mode":5,"inner":{"level":9,"pic":"inner"},)"
            R"("items":[{"level":1,"pic":"a"},{"level":2,"pic":"b"}],"maybe":null,"numbers":[],)"
            R"("counts":{"b":2,"z":1},"stamp":1700000000123})");
  EXPECT_EQ(ToJson(Hidden(4, "x")), R"({"_zeta":4,"_alpha":"x"})");

  // The text above covered the empty optional as null; filling it makes the round trip cover the
  // other state, this time through indented text.
  r.maybe = Pic{5, "m"};
  auto back = FromJson<Record>(ToJson(r, true));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  EXPECT_EQ(FromJson<Hidden>(ToJson(Hidden(4, "x"))), Hidden(4, "x"));

  // The same declarations serve the library's unordered flavour.
  nlohmann::json plain = r;
  // This flavour sorts its keys alphabetically, so reading back works only if members are found by
  // name and not by position.
  EXPECT_EQ(plain.get<Record>(), r);
}

TEST(Json, MissingMembersKeepConstructorValuesAndUnknownOnesAreIgnored) {
  std::string error;
  auto r = FromJson<Record>(R"({"count": 2, "inner": {"pic": "q"}, "extra": {"deep": [1, 2]}, "maybe": null,
                                "name": null, "ratio": 3})",
                            &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->count, 2);
  EXPECT_EQ(r->name, "def");  // null is a missing object, not a value
  // A whole number is accepted for a float, while the next test refuses 1.5 for an int.
  EXPECT_EQ(r->ratio, 3.0f);
  EXPECT_EQ(r->mode, Mode::B);
  EXPECT_EQ(r->inner, (Pic{9, "q"}));
  EXPECT_FALSE(r->maybe);
  EXPECT_EQ(FromJson<Record>("{}"), Record());

  // Filling an existing object keeps its own values for absent members.
  Record existing;
  // 42 is not the constructor's 7, so the check can tell a kept value from a reset one.
  existing.count = 42;
  ASSERT_TRUE(FromJsonInto(R"({"name": "n"})", existing));
  EXPECT_EQ(existing.count, 42);
  EXPECT_EQ(existing.name, "n");
}

TEST(Json, BadTextOrWrongTypesFailWithAReason) {
  struct Case {
    std::string text;
    std::string reasonFragment;
  };
  // Each fragment must appear in the reported reason. For nested values that is a path with a
  // zero-based index: the second item's bad level gives items[1].level. 5000000000 is an integer
  // too large for an int, whose maximum is 2147483647.
  const std::vector<Case> cases = {
      {"", "empty"},
      {"null", "null"},
      {"{", "parse"},
      {R"({"count": 1} trailing)", "parse"},
      {"[1, 2]", "expected an object"},
      {R"({"count": "5"})", "count"},
      {R"({"count": true})", "count"},
      {R"({"count": 1.5})", "count"},
      {R"({"count": 5000000000})", "out of range"},
      {R"({"count": 1e300})", "count"},
      {R"({"ratio": 1e300})", "ratio"},
      {R"({"ratio": "x"})", "ratio"},
      {R"({"name": 5})", "name"},
      {R"({"on": 1})", "on"},
      {R"({"mode": "C"})", "mode"},
      {R"({"inner": [1]})", "inner"},
      {R"({"items": {}})", "items"},
      {R"({"items": [{"level": 1}, {"level": "x"}]})", "items[1].level"},
      {R"({"numbers": [1, null]})", "numbers[1]"},
      {R"({"counts": {"a": "b"}})", "counts.a"},
      {"{\"name\": \"\xff\"}", "parse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(FromJson<Record>(c.text, &error));
    EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;

    // A failure half-way leaves the target as it was.
    Record target;
    target.count = 11;
    // Puts a good member ahead of the bad one: {"count": "5"} becomes {"name": "changed", "count":
    // "5"}. The name is valid by the time count fails, yet must not reach the target. Empty text
    // uses offset 0 because substr(1) on an empty string throws.
    EXPECT_FALSE(FromJsonInto(R"({"name": "changed", )" + c.text.substr(c.text.empty() ? 0 : 1), target));
    EXPECT_EQ(target.name, "def");
    EXPECT_EQ(target.count, 11);
  }
}

TEST(Json, OverDeepNestingIsRefusedBeforeParsing) {
  // Builds balanced arrays, so nested(3) is [[[]]]. Depth is then the sole reason to refuse the
  // text that is one level over the limit.
  auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
  EXPECT_TRUE(ParseJson(nested(kJsonMaxDepth)));
  std::string error;
  EXPECT_FALSE(ParseJson(nested(kJsonMaxDepth + 1), &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos);
  EXPECT_FALSE(FromJson<Record>(std::string(1000000, '{'), &error));
  EXPECT_FALSE(FromJson<std::vector<int>>(std::string(1000000, '[')));

  // Brackets inside strings, escaped quotes included, are not nesting.
  std::string inString = R"({"name": "\")" + std::string(1000, '[') + R"("})";
  auto r = FromJson<Record>(inString, &error);
  ASSERT_TRUE(r) << error;
  // Taking the escaped quote for the end of the string would make the 1000 brackets count as
  // nesting and the text would be refused.
  EXPECT_EQ(r->name, "\"" + std::string(1000, '['));
}

TEST(Json, GenericValuesKeepMemberOrder) {
  auto parsed = ParseJson(R"({"b": 1, "a": {"z": [true, null], "c": "x"}})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(DumpJson(*parsed), R"({"b":1,"a":{"z":[true,null],"c":"x"}})");
}

TEST(Json, FlavoursDifferInIndentAndTopLevel) {
  Pic p{1, "a"};
  EXPECT_EQ(ToJson(p), R"({"level":1,"pic":"a"})");
  EXPECT_EQ(ToEngineJson(p), ToJson(p));
  EXPECT_EQ(ToJson(p, true), "{\n  \"level\": 1,\n  \"pic\": \"a\"\n}");
  EXPECT_EQ(ToEngineJson(p, true), "{\n    \"level\": 1,\n    \"pic\": \"a\"\n}");

  EXPECT_EQ(FromJson<std::vector<int>>("[1, 2]"), (std::vector<int>{1, 2}));
  std::string error;
  // The same array that FromJson accepts is refused here, since this flavour wants an object at
  // the top.
  EXPECT_FALSE(FromEngineJson<std::vector<int>>("[1, 2]", &error));
  EXPECT_NE(error.find("object"), std::string::npos);
  EXPECT_EQ(FromEngineJson<Pic>(R"({"pic": "b"})"), (Pic{3, "b"}));
}

TEST(Json, InvalidUtf8IsReplacedOnOutput) {
  // The byte 0xff cannot occur in UTF-8. It is written as EF BF BD, the replacement character
  // U+FFFD, which leaves text the parser accepts.
  Pic p{1, "ok\xff"};
  std::string text = ToJson(p);
  EXPECT_EQ(text, "{\"level\":1,\"pic\":\"ok\xef\xbf\xbd\"}");
  EXPECT_TRUE(FromJson<Pic>(text));
}

namespace {

// The parser appends members without looking each key up; a repeated key still ends as the
// library's own parser leaves it: the last value, in the place of the first.
TEST(Json, ADamagedTextGivesTheValuesCompleteBeforeItsFirstError) {
  struct Case {
    const char* text;
    const char* kept;  // compact dump; "" for nothing
  };
  // An array cut short keeps its finished elements, but an inner object cut short is dropped
  // whole: in the second case the item with "i": 3 goes, and in the fifth the key b goes with its
  // object. A number too large for a double is an error too, so reading stops at n and m is not
  // reached.
  const Case cases[] = {
      {R"({"a": [1, 2], "b": 3})", R"({"a":[1,2],"b":3})"},
      {R"({"a": [{"i": 1}, {"i": 2}, {"i": 3, "s")", R"({"a":[{"i":1},{"i":2}]})"},
      {R"({"a": [{"i": 1}, {"i": 2)", R"({"a":[{"i":1}]})"},
      {R"({"a": [1, 2], "b": )", R"({"a":[1,2]})"},
      {R"({"a": [1, 2], "b": {"c": 1)", R"({"a":[1,2]})"},
      {R"({"a": [1, x], "b": 3})", R"({"a":[1]})"},
      {R"({"a": 1, "a": 2, )", R"({"a":2})"},
      {R"({"n": 1e999, "m": 1})", R"({})"},
      {R"(x{"a": 1})", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto kept = engine::ParseJsonCompleteValues(c.text, &error);
    // No dump is ever empty text, so "" can only mean that no value came back. That differs from
    // {}, an object opened before the error.
    EXPECT_EQ(kept ? kept->dump() : "", c.kept);
    // The first case is the one intact text and must stay first, because the comparison picks it
    // out by position.
    EXPECT_EQ(error.empty(), std::string_view(c.text) == cases[0].text);
  }
}

TEST(Json, RepeatedKeysKeepTheLastValueInTheFirstPlace) {
  std::string many = "{";
  for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  // Repeats two of the 40 keys k0 to k39, so the size must stay 40. The new value of k0 holds a
  // repeated key of its own, which must settle to x = 2 at that level as well.
  many += "\"k3\": \"again\", \"k0\": [1, {\"x\": 1, \"x\": 2}]}";
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"a": 1, "b": 2})", R"({"a":1,"b":2})"},
      {R"({"a": 1, "b": 2, "a": 3})", R"({"a":3,"b":2})"},
      {R"([{"a": {"c": 1, "c": 2}}, {"a": 0}])", R"([{"a":{"c":2}},{"a":0}])"},
  };
  for (const auto& c : cases) {
    auto parsed = engine::ParseJson(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(engine::DumpJson(*parsed), c.expected);
  }
  auto parsed = engine::ParseJson(many);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 40u);
  EXPECT_EQ(parsed->begin().key(), "k0");
  EXPECT_EQ((*parsed)["k0"].dump(), R"([1,{"x":2}])");
  EXPECT_EQ((*parsed)["k3"], "again");
  // k3 took its last value from the end of the text but must still be fourth, where it first
  // appeared.
  EXPECT_EQ(std::next(parsed->begin(), 3).key(), "k3");
  std::string error;
  EXPECT_FALSE(engine::ParseJson(R"({"a": 1e999})", &error));
  EXPECT_FALSE(engine::ParseJson(R"({"a": 1,})", &error));
  EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

}  // namespace
