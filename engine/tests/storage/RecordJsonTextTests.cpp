// A record's JSON text straight from its field list: the same text as the JSON tree's dump and
// the same lenient reading as the tree's, for every field kind; malformed text is refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/RecordJson.h"
#include "engine/storage/RecordJsonText.h"

namespace engine {
namespace {

enum class Tier : std::uint8_t { None, Gold = 3 };

struct Item {
  std::string name = "coin";
  int count = 1;
  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("Item").Field("name", &Item::name).Field("count", &Item::count);
  }
  bool operator==(const Item&) const = default;
};

// Holds one field for each kind the text form must handle, with a constant in the middle of the
// list. fileOnly is outside the JSON form, so it must not appear in the text.
struct Sample {
  std::string id = "s";
  int level = 1;
  std::int64_t stamp = 0;
  std::uint64_t big = 0;
  bool done = false;
  float speed = 0.1f;
  double ratio = 0.5;
  Tier tier = Tier::None;
  std::uint8_t small = 7;
  std::optional<int> best;
  std::optional<std::vector<std::string>> pictures;
  std::vector<int> numbers;
  Item main;
  std::vector<Item> items;
  std::string fileOnly = "kept";

  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("Sample")
        .Field("id", &Sample::id)
        .Field("level", &Sample::level)
        .Constant("version", 2, RecordForms::Json)
        .Field("stamp", &Sample::stamp)
        .Field("big", &Sample::big)
        .Field("done", &Sample::done)
        .Field("speed", &Sample::speed)
        .Field("ratio", &Sample::ratio)
        .Field("tier", &Sample::tier)
        .Field("small", &Sample::small)
        .Field("best", &Sample::best)
        .Field("pictures", &Sample::pictures)
        .Field("numbers", &Sample::numbers)
        .Field("main", &Sample::main)
        .Field("items", &Sample::items)
        .Field("fileOnly", &Sample::fileOnly, RecordForms::File);
  }
};

// Covers a record list kept in a deque, whose elements are not contiguous as a vector's are.
struct Queue {
  std::deque<Item> entries;
  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("Queue").Field("entries", &Queue::entries);
  }
};

// Gives values that are hard to write or easily cut: id mixes a quote, a backslash, control
// characters, multi-byte characters and the invalid byte 0xff, and big is the largest 64-bit
// unsigned value. The reading test also starts from this record.
Sample Filled() {
  Sample s;
  s.id = "q\"uo\\te \x01 tab\t é 日本 \xff end";
  s.level = -12;
  s.stamp = -9000000000000;
  s.big = 18446744073709551615ull;
  s.done = true;
  s.speed = 2.25f;
  s.ratio = 1e-7;
  s.tier = Tier::Gold;
  s.small = 200;
  s.best = 4;
  s.numbers = {3, -1, 0};
  s.main = {"hint", 2};
  // The empty braces give an Item with its defaults, coin and 1, between two filled ones.
  s.items = {{"a", 1}, {}, {"c", 3}};
  return s;
}

TEST(RecordJsonText, WritesTheTextOfTheTreesDumpForEveryKindAndIndent) {
  for (const Sample& record : {Sample{}, Filled()}) {
    // With the tree's dump, 0 still breaks lines but adds no spaces, and -1 puts everything on one
    // line. The expected text is computed, so a change in the tree's format must be matched by the
    // direct writer.
    for (int indent : {4, 2, 0, -1}) {
      SCOPED_TRACE(indent);
      EXPECT_EQ(RecordToJsonText(record, indent), DumpJson(RecordToJson(record), indent));
    }
  }
  Queue queue;
  queue.entries = {{"x", 1}, {"y", 2}};
  EXPECT_EQ(RecordToJsonText(queue, -1), R"({"entries":[{"name":"x","count":1},{"name":"y","count":2}]})");
}

TEST(RecordJsonText, ReadsAsTheTreeReadsAndRefusesWhatTheTreeRefuses) {
  const std::string written = RecordToJsonText(Filled());
  using namespace std::string_literals;
  const std::string texts[] = {
      written,
      R"({})",
      R"({"id": null, "level": "7", "done": 1, "small": 300, "best": null, "tier": 3})",
      R"({"level": 3.0, "stamp": 1e3, "big": -1, "speed": 1e300, "ratio": 7})",
      R"({"numbers": [1, "two", 3.5, null, 4], "items": [null, {"name": 5, "count": 2}, 7, {"extra": {"deep": [[]]}}]})",
      R"({"main": [1], "pictures": null, "unknown": {"a": [1, {"b": null}], "c": "\u00e9\ud83d\ude00"}})",
      R"({"level": 5, "level": 6})",
      R"({"big": 18446744073709551616, "stamp": -9223372036854775809, "level": 2147483648})",
      R"( { "id" : "spaced" , "numbers" : [ ] } )",
      R"({"id": "a\/b\n"})",
      "{\"id\": \"z\"}\n\0\0\x04 tail"s,  // a NUL ends the text: a zero-filled tail
      // refused
      "",
      "   ",
      R"([1])",
      R"("text")",
      R"({"id": "a")",
      R"({"id": "a"} x)",
      R"({"id": "a",})",
      R"({"level": 01})",
      R"({"level": 1.})",
      R"({"level": -})",
      R"({"ratio": 1e999})",
      R"({"id": "\ud800"})",
      R"({"id": "\x"})",
      "{\"id\": \"a\tb\"}",
      "{\"id\": \"\xc3\"}",
      "{\"id\": \"\xed\xa0\x80\"}",
      R"({'id': 1})",
      R"({"done": tru})",
      "{\"id\": \"a\0b\"}"s,
      "{\"id\"\0: \"a\"}"s,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Both start from filled records, not default ones, so a field that one reader resets and the
    // other leaves alone shows up as a difference.
    Sample byTree = Filled();
    Sample byText = Filled();
    const auto tree = ParseJson(text);
    // [1] and "text" are valid JSON and do parse, but a record needs an object, so both conditions
    // make up the expected answer.
    const bool treeReads = tree && tree->is_object();
    if (treeReads) RecordFromJson(*tree, byTree);
    std::string error;
    EXPECT_EQ(RecordFromJsonText(text, byText, &error), treeReads) << error;
    // Also holds after a refusal: byTree was then never touched, so byText must still equal the
    // filled record even if the error came after readable members, as in {"id": "a",}.
    EXPECT_EQ(RecordToJsonText(byText), RecordToJsonText(byTree));
    if (!treeReads) EXPECT_FALSE(error.empty());
  }
}

TEST(RecordJsonText, ADequeReadsBackAsWritten) {
  Queue queue;
  queue.entries = {{"x", 1}, {"y", 2}};
  Queue back;
  ASSERT_TRUE(RecordFromJsonText(RecordToJsonText(queue), back));
  EXPECT_EQ(back.entries, queue.entries);
}

TEST(RecordJsonText, NestingDeeperThanTheTreeAllowsIsRefused) {
  // The 300 arrays inside the object make 301 levels. The text is otherwise well formed and sits
  // under a key the record does not know, so depth must be counted in skipped values too.
  const std::string deep = "{\"unknown\": " + std::string(300, '[') + std::string(300, ']') + "}";
  Sample record;
  std::string error;
  EXPECT_FALSE(RecordFromJsonText(deep, record, &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
  // The tree parser must refuse the same text, which keeps the two readers in agreement on depth.
  EXPECT_FALSE(ParseJson(deep));
}

}  // namespace
}  // namespace engine
