// [PlexaLoadFailedInfo] a failed load: its camel-case engine id key, the nested error and how a
// failure of that error reaches the caller.
#include <gtest/gtest.h>

#include <string>

#include "framework/nativeads/records/LoadFailedInfo.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// Checks how a failed load is read from a map, written out and read back. The base map is enough
// for a good read without an error entry, and the reading tests edit their own copies of it. The
// nested error decides most outcomes: a value that is not a map is ignored, a map must be
// complete, and a failure inside it is wrapped by the outer read.
NativeMap FailureMap() {
  return {{"engineId", 7}, {"ad_platform", "max"}, {"ad_type", "Rewarded"}, {"ad_unit_id", "r1"}};
}

FRAMEWORK_PROCESS_TEST(PlexaLoadFailedInfo, TheErrorEntryIsReadOnlyWhenItIsAMap) {
  NativeMap withError = FailureMap();
  withError.emplace("error", NativeMap{{"error_code", 204}, {"message", "No fill"}});
  const LoadFailedInfo info = LoadFailedInfo::FromMap(withError);
  EXPECT_EQ(info.EngineId(), 7);
  EXPECT_EQ(info.AdType(), AdType::Rewarded);
  EXPECT_EQ(info.AdPlatform(), AdPlatformType::MAX);
  ASSERT_TRUE(info.Error());
  EXPECT_EQ(info.Error()->ErrorCode(), 204);

  NativeMap withText = FailureMap();
  withText.emplace("error", "No fill");
  EXPECT_FALSE(LoadFailedInfo::FromMap(withText).Error());

  // The same value under the snake-case key does not count, and the message names the key that was
  // looked for.
  NativeMap engineIdSnakeCase = FailureMap();
  engineIdSnakeCase.erase("engineId");
  engineIdSnakeCase.emplace("engine_id", 7);
  EXPECT_EQ(ConversionFailure([&] { LoadFailedInfo::FromMap(engineIdSnakeCase); }).BaseMessage(),
            "从Map转换到LoadFailedInfo失败: Map中缺少必要的键: engineId");
}

FRAMEWORK_PROCESS_TEST(PlexaLoadFailedInfo, AnErrorWithoutItsCodeFailsTheWholeRead) {
  NativeMap map = FailureMap();
  map.emplace("error", NativeMap{{"message", "No fill"}});
  const auto e = ConversionFailure([&] { LoadFailedInfo::FromMap(map); });
  // The outer message embeds the inner error's whole text, including its own context and inner
  // exception lines.
  EXPECT_EQ(e.BaseMessage(), "从Map转换到LoadFailedInfo失败: [AdObjectConversionFailed] 对象转换失败: "
                             "从Map转换到PlexaError失败: Map中缺少必要的键: error_code\n"
                             "Context: targetType=mavo::varozu::ads::plexaads::PlexaError, map_message=No fill\n"
                             "InnerException: Map中缺少必要的键: error_code");
  // The context gives the error entry by its type, not its contents, while a plain entry such as
  // the engine id shows its value.
  EXPECT_EQ(ContextValue(e, "map_error"), "Dictionary<string, object>");
  EXPECT_EQ(ContextValue(e, "map_engineId"), "7");
  try {
    // Any other exception type would escape this handler and fail the test.
    std::rethrow_exception(e.InnerException());
  } catch (const AdObjectConversionException& inner) {
    EXPECT_EQ(ContextValue(inner, "targetType"), "mavo::varozu::ads::plexaads::PlexaError");
  }
  // A number under "error" is ignored and would let the read succeed, so the unit id is removed as
  // well to force a failure whose context can be inspected.
  map.insert_or_assign("error", 5);
  map.erase("ad_unit_id");
  EXPECT_EQ(ContextValue(ConversionFailure([&] { LoadFailedInfo::FromMap(map); }), "map_error"), "Int32");
}

FRAMEWORK_PROCESS_TEST(PlexaLoadFailedInfo, FormsNestTheError) {
  const LoadFailedInfo info(7, AdPlatformType::MAX, AdType::Rewarded, "r1", "wf", PlexaError(204, "No fill"));
  const NativeMap map = info.ToMap();
  EXPECT_EQ(map.at("engineId"), NativeValue(int64_t{7}));
  EXPECT_EQ(map.at("error"), NativeValue(PlexaError(204, "No fill").ToMap()));
  EXPECT_EQ(LoadFailedInfo::FromMap(map), info);
  // JSON writes the enums as numbers, here 4 for MAX and 3 for Rewarded, and keeps the nested
  // error's unset texts as null.
  EXPECT_EQ(info.ToJson(), R"({"engineId":7,"ad_platform":4,"ad_type":3,"ad_unit_id":"r1","waterfall_name":"wf",)"
                           R"("error":{"error_code":204,"message":"No fill","info":null,"waterfall_name":null}})");
  EXPECT_EQ(LoadFailedInfo::FromJson(info.ToJson()), info);
  // The message gives the path into the nested object, error.error_code, not just the last key.
  EXPECT_EQ(ConversionFailure([] { LoadFailedInfo::FromJson(R"({"error":{"error_code":"x"}})"); }).BaseMessage(),
            "反序列化LoadFailedInfo出错: error.error_code: expected a whole number, got string");
  EXPECT_EQ(info.ToString(),
            "LoadFailedInfo{\n  EngineId   : 7\n  AdPlatform : MAX\n  AdType     : Rewarded\n  AdUnitId   : r1\n"
            "  Error      : PlexaError{\n  errorCode: 204,\n  message: No fill,\n  info: ,\n  waterfallName: \n}\n\n"
            "  WaterfallName       : wf\n}\n");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
