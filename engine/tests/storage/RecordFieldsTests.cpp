// One field list per record: each form walks its own fields and constants in list order; JSON
// reads back leniently; copying, clearing and the text form keep to one form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/storage/RecordJson.h"

namespace engine {
namespace {

enum class Tier : std::uint8_t { None, Gold = 3 };

// Shows that forms apply inside nested records too: item is in all forms and count is not, so the
// cloud text of a reward is just {"item":"hint"}.
struct Reward {
  std::string item = "coin";
  int count = 1;
  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("Reward").Field("item", &Reward::item, RecordForms::All).Field("count", &Reward::count);
  }
  bool operator==(const Reward&) const = default;
};

struct Progress {
  std::string id = "p1";
  int level = 1;
  bool done = false;
  float speed = 0.1f;
  Tier tier = Tier::None;
  std::uint8_t small = 7;
  // An unset list is written as [], while the unset number below is written as null.
  std::optional<std::vector<std::string>> pictures;
  std::optional<int> best;
  std::vector<Reward> rewards;
  // Listed for the file form alone, so it serves as a witness: JSON reads and cloud copies or
  // clears must leave "kept" in place.
  std::string fileOnly = "kept";

  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    // A field given no form still appears in the JSON form but not in the cloud form. The constant
    // has no member behind it, so it is written in its place in the list and there is nothing to
    // read it into.
    fields.Name("Progress")
        .Field("id", &Progress::id, RecordForms::All)
        .Field("level", &Progress::level, RecordForms::All)
        .Constant("version", 2, RecordForms::Cloud)
        .Field("done", &Progress::done)
        .Field("speed", &Progress::speed)
        .Field("tier", &Progress::tier, RecordForms::All)
        .Field("small", &Progress::small)
        .Field("pictures", &Progress::pictures, RecordForms::All)
        .Field("best", &Progress::best)
        .Field("rewards", &Progress::rewards, RecordForms::All)
        .Field("fileOnly", &Progress::fileOnly, RecordForms::File);
  }
};

TEST(RecordFields, EachFormWritesItsFieldsAndConstantsInListOrder) {
  Progress p;
  p.rewards = {{"hint", 2}};
  EXPECT_EQ(DumpJson(RecordToJson(p)),
            R"({"id":"p1","level":1,"done":false,"speed":0.1,"tier":0,"small":7,"pictures":[],"best":null,)"
            R"("rewards":[{"item":"hint","count":2}]})");
  p.pictures = std::vector<std::string>{"a", "b"};
  p.best = 9;
  p.tier = Tier::Gold;
  EXPECT_EQ(DumpJson(RecordToJson(p, RecordForms::Cloud)),
            R"({"id":"p1","level":1,"version":2,"tier":3,"pictures":["a","b"],"rewards":[{"item":"hint"}]})");
}

TEST(RecordFields, JsonReadsBackEveryKindAndKeepsFieldsItCannotRead) {
  Progress written;
  written.id = "p9";
  written.level = -4;
  written.done = true;
  written.speed = 2.5f;
  written.tier = Tier::Gold;
  written.small = 200;
  written.pictures = std::vector<std::string>{"x"};
  written.best = 12;
  written.rewards = {{"hint", 3}, {"life", 1}};
  Progress back;
  RecordFromJson(RecordToJson(written), back);
  // Progress has no equality operator, so the two are compared through their JSON. That leaves out
  // fileOnly, which gets its own check.
  EXPECT_EQ(RecordToJson(back), RecordToJson(written));
  EXPECT_EQ(back.fileOnly, "kept");

  struct Case {
    const char* json;
    const char* expected;  // the JSON form after reading it into a new record
  };
  const Progress fresh;
  // Must stay alive and unmodified through the loop, because the cases hold pointers into its
  // characters.
  const std::string unchanged = DumpJson(RecordToJson(fresh));
  // A value that cannot be read leaves its own field at the default and the other fields are still
  // read. 3000000000 is too large for an int, 300 and -1 do not fit the 8-bit field, and 2.0 is
  // refused for an int although it is whole. In lists, elements of the wrong type are dropped, but
  // {"item":7} is an object and stays as a reward with its defaults, coin and 1.
  for (const Case& c : std::vector<Case>{
           {R"({})", unchanged.c_str()},
           {R"({"id":7,"level":"9","done":1,"speed":"fast","tier":"gold","best":"x"})", unchanged.c_str()},
           {R"({"level":3000000000,"small":300,"pictures":null,"best":null,"rewards":{}})", unchanged.c_str()},
           {R"({"level":2.0,"small":-1,"speed":1e300})", unchanged.c_str()},
           {R"({"level":5,"pictures":["a",1,null,"b"],"rewards":[{"count":4},3,{"item":7}]})",
            R"({"id":"p1","level":5,"done":false,"speed":0.1,"tier":0,"small":7,"pictures":["a","b"],"best":null,)"
            R"("rewards":[{"item":"coin","count":4},{"item":"coin","count":1}]})"},
           {R"({"fileOnly":"lost","version":9,"other":1})", unchanged.c_str()},
       }) {
    Progress read;
    RecordFromJson(*ParseJson(c.json), read);
    EXPECT_EQ(DumpJson(RecordToJson(read)), c.expected) << c.json;
    EXPECT_EQ(read.fileOnly, "kept") << c.json;
  }
  Progress untouched;
  // An array at the top has no named members, so the record stays as it was.
  RecordFromJson(Json::array({1, 2}), untouched);
  EXPECT_EQ(DumpJson(RecordToJson(untouched)), unchanged);
}

TEST(RecordFields, CopyClearAndTextKeepToOneForm) {
  Progress from;
  from.id = "p2";
  from.level = 8;
  from.done = true;
  from.tier = Tier::Gold;
  from.pictures = std::vector<std::string>{"a"};
  Progress to;
  CopyRecordFields(from, to, RecordForms::Cloud);
  EXPECT_EQ(to.id, "p2");
  EXPECT_EQ(to.level, 8);
  EXPECT_EQ(to.tier, Tier::Gold);
  EXPECT_EQ(to.pictures, from.pictures);
  EXPECT_FALSE(to.done);  // not a cloud field

  // Clearing sets empty values, not the constructor's defaults: id becomes "" and not "p1", level
  // 0 and not 1. Fields outside the form, such as small, keep what they had.
  ClearRecordFields(to, RecordForms::Cloud);
  EXPECT_EQ(to.id, "");
  EXPECT_EQ(to.level, 0);
  EXPECT_EQ(to.tier, Tier::None);
  EXPECT_FALSE(to.pictures.has_value());
  EXPECT_EQ(to.small, 7);
  EXPECT_EQ(to.fileOnly, "kept");

  // Lists do not show up in this text: pictures is set and belongs to the form, yet is absent.
  // Constants do appear, and enums are given as numbers.
  EXPECT_EQ(RecordFieldsText(from, RecordForms::Cloud), "id: p2, level: 8, version: 2, tier: 3");
  // The bool is spelled True and the float has six decimals, unlike the true and 0.1 of the JSON
  // text.
  EXPECT_EQ(RecordFieldsText(from, RecordForms::Json), "id: p2, level: 8, done: True, speed: 0.100000, tier: 3, small: 7");
}

}  // namespace
}  // namespace engine
