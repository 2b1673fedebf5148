// [PlexaError] [PlexaReward] the plug-in's error and reward records: their required keys,
// messages and forms.
#include <gtest/gtest.h>

#include <string>

#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaError.h"
#include "framework/nativeads/records/PlexaReward.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// Checks the error and reward records in their map, JSON and text forms. The map readers demand
// their required keys and report a failure under the record's own prefix, while numbers may also
// come as text. Written forms are then read back and compared as whole records. The forms differ
// on empty values: the map drops empty optional members, JSON and text keep them.
FRAMEWORK_PROCESS_TEST(PlexaError, MapsReadOrFailUnderTheirOwnMessage) {
  const struct {
    const char* name;
    NativeMap map;
    std::string error;  // the whole message; empty when the read succeeds
  } cases[] = {
      {"empty message", {{"error_code", 3}, {"message", ""}}, ""},
      {"null message", {{"error_code", 3}, {"message", nullptr}}, "从Map转换到PlexaError失败: message字段不能为空"},
      {"no message", {{"error_code", 3}}, "从Map转换到PlexaError失败: Map中缺少必要的键: message"},
      {"code as text", {{"error_code", "-7"}, {"message", "m"}}, ""},
      {"code too large", {{"error_code", int64_t{1} << 33}, {"message", "m"}},
       "从Map转换到PlexaError失败: Value was either too large or too small for an Int32."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty message is a valid one; null and a missing key fail, each with its own text. The
    // number 2^33 doesn't fit 32 bits and is refused, not cut.
    if (c.error.empty()) {
      EXPECT_NO_THROW(PlexaError::FromMap(c.map));
    } else {
      EXPECT_EQ(ConversionFailure([&] { PlexaError::FromMap(c.map); }).BaseMessage(), c.error);
    }
  }
  // A null map is reported as a conversion failure too, so callers have one type to catch.
  EXPECT_EQ(ConversionFailure([] { PlexaError::FromMap(nullptr); }).BaseMessage(), "从Map转换到PlexaError失败: 输入字典不能为空");
  const PlexaError error = PlexaError::FromMap(NativeMap{{"error_code", "-7"}, {"message", "m"}, {"info", "i"}});
  // The text "-7" is read as a number, and the key that wasn't given is unset, not empty.
  EXPECT_EQ(error, PlexaError(-7, "m", "i", std::nullopt));
}

FRAMEWORK_PROCESS_TEST(PlexaError, FormsKeepTheMessageAlwaysAndTheRestWhenNotEmpty) {
  const PlexaError error(204, "No fill", "", "wf");
  const NativeMap map = error.ToMap();
  EXPECT_EQ(map.count("info"), 0u);
  EXPECT_EQ(map.at("waterfall_name"), NativeValue("wf"));
  // Even an empty message is written, because `FromMap` refuses a map without that key.
  EXPECT_EQ(PlexaError(1, "").ToMap().count("message"), 1u);
  EXPECT_EQ(error.ToJson(), R"({"error_code":204,"message":"No fill","info":"","waterfall_name":"wf"})");
  // Works for the empty info because JSON writes it as ""; the map form has no such key.
  EXPECT_EQ(PlexaError::FromJson(error.ToJson()), error);
  EXPECT_EQ(error.ToString(), "PlexaError{\n  errorCode: 204,\n  message: No fill,\n  info: ,\n  waterfallName: wf\n}\n");
  // Caught by hand because both the text and the parameter name are checked.
  try {
    PlexaError::FromJson("");
    // Reached only when the reader accepts the empty text.
    ADD_FAILURE() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(std::string(e.what()), "JSON字符串不能为空");
    EXPECT_EQ(e.ParamName(), "json");
  }
}

FRAMEWORK_PROCESS_TEST(PlexaReward, ReadsItsAmountAndWritesEachForm) {
  EXPECT_EQ(PlexaReward::FromMap(NativeMap{{"reward_amount", 10}}).RewardAmount(), 10);
  // A null amount reads as 0, whereas a missing key fails.
  EXPECT_EQ(PlexaReward::FromMap(NativeMap{{"reward_amount", nullptr}}).RewardAmount(), 0);
  EXPECT_EQ(ConversionFailure([] { PlexaReward::FromMap(NativeMap{}); }).BaseMessage(),
            "从Map转换到PlexaReward失败: Map中缺少必要的键: reward_amount");
  const PlexaReward reward(25);
  EXPECT_EQ(PlexaReward::ToMap(reward), (NativeMap{{"reward_amount", 25}}));
  EXPECT_EQ(reward.ToJson(), R"({"reward_amount":25})");
  EXPECT_EQ(PlexaReward::FromJson(reward.ToJson()), reward);
  // Only the prefix is compared, so the detail after it may change.
  EXPECT_EQ(ConversionFailure([] { PlexaReward::FromJson("{"); }).BaseMessage().rfind("反序列化PlexaReward出错: ", 0), 0u);
  EXPECT_EQ(reward.ToString(), "PlexaReward:{\n  reward_amount: 25\n}\n");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
