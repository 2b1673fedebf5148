// [JsonParser] compact and indented JSON texts, "" on failure.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/runtime/JsonParser.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(JsonParser, WritesOneLineOrIndentedAndAnEmptyTextOnFailure) {
  const std::map<std::string, int> value{{"a", 1}};
  EXPECT_EQ(JsonParser::ToJson(value), "{\"a\":1}");
  EXPECT_EQ(JsonParser::ToJson(value, true), "{\n  \"a\": 1\n}");
  engine::LogCapture log;
  // The two bytes are not valid UTF-8, which the JSON library refuses to write out by throwing.
  // ToJson turns that into an empty text and a single error line.
  EXPECT_EQ(JsonParser::ToJson(nlohmann::json(std::string("\xff\xfe"))), "");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
}

}  // namespace
}  // namespace mavo::sdk::framework
