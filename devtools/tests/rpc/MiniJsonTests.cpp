// [MiniJson] the bridge's reader and writer, byte for byte as the desktop tool sees them.
#include "devtools/rpc/MiniJson.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace devtools {
namespace {

// Pins the JSON reader and writer to exact texts. Reading is checked by kind and then by writing
// the value back, which ties both halves together. Most malformed texts read as null instead of
// raising an error; bad hex escapes and too deep nesting throw MiniJsonError. The remaining tests
// fix the writer's escapes and number forms, and the order and lookup of object members.
struct ReadCase {
  const char* text;
  JsonValue::Kind kind;
  const char* written;  // the value written back
};

// Leniency has limits: a missing comma is accepted, but a doubled or trailing one turns the
// outermost value into null. Whole numbers take the narrowest kind that holds them, so
// -2147483649, one below the 32-bit range, becomes Int64, and a number past 64 bits becomes
// Double. A malformed number such as 12abc reads as 0, not null.
TEST(MiniJson, ReadsWhatTheWireHoldsAndFailsObjectsAndArraysWhole) {
  const ReadCase cases[] = {
      {R"({"b":1,"a":[true,false,null]})", JsonValue::Kind::Object, R"({"b":1,"a":[true,false,null]})"},
      {" \t\n{ \"a\" : 1 }", JsonValue::Kind::Object, R"({"a":1})"},
      {R"({"a":1 "b":2})", JsonValue::Kind::Object, R"({"a":1,"b":2})"},  // a missing comma is accepted
      {"[1 2]", JsonValue::Kind::Array, "[1,2]"},
      {R"({"a":1,"a":2})", JsonValue::Kind::Object, R"({"a":2})"},  // a later key replaces the value
      {R"({"a":1} {"b":2} ]]])", JsonValue::Kind::Object, R"({"a":1})"},  // the rest is not read
      {"[1,]", JsonValue::Kind::Null, "null"},  // trailing commas fail the whole reading
      {R"({"a":1,})", JsonValue::Kind::Null, "null"},
      {"[1,,2]", JsonValue::Kind::Null, "null"},
      {R"({"a" 1})", JsonValue::Kind::Null, "null"},
      {R"({1:2})", JsonValue::Kind::Null, "null"},
      {"[:]", JsonValue::Kind::Null, "null"},  // a character that begins no value ends the reading
      {"[1,2", JsonValue::Kind::Null, "null"},
      {"tru", JsonValue::Kind::Null, "null"},
      {"", JsonValue::Kind::Null, "null"},
      {"2147483647", JsonValue::Kind::Int32, "2147483647"},
      {"-2147483649", JsonValue::Kind::Int64, "-2147483649"},
      {"99999999999999999999", JsonValue::Kind::Double, "1E+20"},
      {"1.0", JsonValue::Kind::Double, "1"},
      {"1e5", JsonValue::Kind::Double, "100000"},
      {"12abc", JsonValue::Kind::Int32, "0"},
      {"-", JsonValue::Kind::Int32, "0"},
      {"\"open", JsonValue::Kind::String, "\"open\""},  // a string may end with the text
      {R"("a\qb\/\"\\")", JsonValue::Kind::String, R"("ab/\"\\")"},  // an unknown escape is dropped
      {R"("\u00e9\ud83d\ude00\ud800")", JsonValue::Kind::String, R"("\u00e9\ud83d\ude00\ud800")"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonValue value = MiniJson::Deserialize(c.text);
    // The written text alone would not do, since 1.0 is a Double but is written back as 1.
    EXPECT_EQ(value.GetKind(), c.kind);
    EXPECT_EQ(MiniJson::Serialize(value), c.written);
  }
}

TEST(MiniJson, BadHexEscapesAndDeepNestingThrowWhileEveryReadingEnds) {
  // The second text stops after two of the four hex digits, so running out of input counts as a
  // bad escape too.
  for (const char* text : {R"({"a":"\u12g4"})", R"("\u12)", R"(["\uzzzz"])"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(MiniJson::Deserialize(text), MiniJsonError);
  }
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit is inclusive: exactly MaxDepth levels survive the round trip, and one more throws.
  EXPECT_EQ(MiniJson::Serialize(MiniJson::Deserialize(nested(MiniJson::MaxDepth))), nested(MiniJson::MaxDepth));
  EXPECT_THROW(MiniJson::Deserialize(nested(MiniJson::MaxDepth + 1)), MiniJsonError);
  // A hostile text: far deeper than any stack would take, and an array of separators.
  EXPECT_THROW(MiniJson::Deserialize(std::string(1000000, '[')), MiniJsonError);
  std::string objects;
  // Each piece opens an object inside the previous one, so objects must count towards the depth as
  // arrays do. None is ever closed, yet the result is an exception rather than null, because the
  // limit is met before the end of the text.
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  EXPECT_THROW(MiniJson::Deserialize(objects), MiniJsonError);
  // A reader that skipped or recursed on stray separators could hang or run deep here. Both texts
  // must end as null.
  EXPECT_TRUE(MiniJson::Deserialize("[" + std::string(100000, ':') + "]").IsNull());
  EXPECT_TRUE(MiniJson::Deserialize("[" + std::string(100000, ',') + "]").IsNull());
}

TEST(MiniJson, WritesWithoutWhiteSpaceInTheToolsForm) {
  // The member z comes before a to show that the order of insertion is kept and names are not
  // sorted.
  JsonObject nested{{"z", 1}, {"a", JsonArray{JsonValue(), true, "x"}}};
  const struct {
    JsonValue value;
    const char* text;
  } cases[] = {
      {JsonValue(), "null"},
      {JsonValue(false), "false"},
      {JsonValue("a/b \"q\" \\"), R"("a/b \"q\" \\")"},
      {JsonValue(std::string("\b\f\n\r\t\x01\x7f", 7)), R"("\b\f\n\r\t\u0001\u007f")"},
      {JsonValue("é€😀"), R"("\u00e9\u20ac\ud83d\ude00")"},
      {JsonValue("\xff"), R"("\ufffd")"},  // a byte that is no UTF-8
      {JsonValue('c'), R"("c")"},
      {JsonValue(7), "7"},
      {JsonValue(int64_t{5000000000}), "5000000000"},
      {JsonValue(0.1), "0.1"},
      {JsonValue(-0.5), "-0.5"},
      {JsonValue(2.0), "2"},
      {JsonValue(123456.789), "123456.789"},
      {JsonValue(1e14), "100000000000000"},
      {JsonValue(1e15), "1E+15"},
      {JsonValue(1.5e300), "1.5E+300"},
      {JsonValue(0.0001), "0.0001"},
      {JsonValue(0.00001), "1E-05"},
      {JsonValue(std::numeric_limits<double>::quiet_NaN()), "null"},
      {JsonValue(nested), R"({"z":1,"a":[null,true,"x"]})"},
      {JsonValue(JsonObject{}), "{}"},
      {JsonValue(JsonArray{}), "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MiniJson::Serialize(c.value), c.text);
  }
}

TEST(MiniJson, ObjectsOfManyMembersKeepOrderAndReplaceInPlace) {
  std::string text = "{";
  // Every member here ends in a comma, which is valid only because the repeated k5 follows as the
  // last member.
  for (int i = 0; i < 200; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k5\":\"again\"}";
  const JsonValue value = MiniJson::Deserialize(text);
  ASSERT_TRUE(value.IsObject());
  // 201 members are read but 200 remain, since the second k5 overwrites the first.
  EXPECT_EQ(value.AsObject().size(), 200u);
  EXPECT_EQ(value.Find("k5")->AsString(), "again");
  // The replaced member keeps its original place at index 5 and does not move to the end.
  EXPECT_EQ(value.AsObject().begin()[5].first, "k5");
  EXPECT_EQ(value.Find("k199")->AsInt32(), 199);
  EXPECT_EQ(value.Find("k200"), nullptr);
}

}  // namespace
}  // namespace devtools
