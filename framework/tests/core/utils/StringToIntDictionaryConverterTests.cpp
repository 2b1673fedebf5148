// [StringToIntDictionaryConverter] a map field written as one "k1:1;k2:2" text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/utils/StringToIntDictionaryConverter.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using Map = std::map<std::string, std::int32_t>;

// Reads "key:number" parts split by semicolons into a map and writes the map back; malformed parts
// are skipped, while a repeated key ends the reading.
FRAMEWORK_TEST(StringToIntDictionaryConverter, KeepsWellFormedPartsAndStopsAtARepeatedKey) {
  // Dropped are the empty part, "bad" without a colon, "x" as no number and k4 with two colons;
  // the blanks around -2 do no harm.
  EXPECT_EQ(StringToIntDictionaryConverter::Read("k1:1;;k2: -2 ;bad;k3:x;k4:1:2;k5:5"),
            (Map{{"k1", 1}, {"k2", -2}, {"k5", 5}}));
  engine::LogCapture log;
  // The second "a" stops the reading: its 3 does not replace the 1, and "c:4" is not reached.
  EXPECT_EQ(StringToIntDictionaryConverter::Read("a:1;b:2;a:3;c:4"), (Map{{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(log.Contains("Parse ConfigMap error: "));
  EXPECT_TRUE(StringToIntDictionaryConverter::Read(nlohmann::json::array()).empty());
  EXPECT_EQ(StringToIntDictionaryConverter::Write(Map{{"a", 1}, {"b", -2}}), "a:1;b:-2");
  EXPECT_EQ(StringToIntDictionaryConverter::Write(Map{}), "");
}

}  // namespace
}  // namespace mavo::sdk::framework
