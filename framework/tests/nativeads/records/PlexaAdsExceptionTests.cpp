// [PlexaAdsException] the bridge's error family: message form, descriptions, the operation
// error's context rule and log levels.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/log/Log.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using mavo::sdk::framework::Log;

// Checks how the bridge's errors turn code, message, context and inner exception into one text,
// and how that text reaches the log. The base type joins the parts when they are present; derived
// types supply a fixed code. The operation error also puts its engine id and ad type into the
// context, but only if the caller passed one. `LogException` then writes the finished text under
// the error's tag, and the last test reads it back from the log's records.
FRAMEWORK_PROCESS_TEST(PlexaAdsException, MessagesCarryTheEnumNameDescriptionMessageContextAndInnerError) {
  const struct {
    PlexaAdsErrorCode code;
    std::string message;
    ExceptionContext context;
    // Null means that the text gets no InnerException line.
    std::exception_ptr inner;
    std::string text;
  } cases[] = {
      {PlexaAdsErrorCode::AdHandleResultFailed, "x", {}, nullptr, "[AdHandleResultFailed] 未定义错误: x"},
      {static_cast<PlexaAdsErrorCode>(3999), "m", {}, nullptr, "[3999] 未定义错误: m"},
      {PlexaAdsErrorCode::Unknown, "", {}, nullptr, "[Unknown] 未知错误"},
      {PlexaAdsErrorCode::InitializationFailed, "", {{"b", "2"}, {"a", "1"}}, nullptr,
       "[InitializationFailed] 初始化失败\nContext: b=2, a=1"},
      {PlexaAdsErrorCode::AdDestroyed, "gone", {}, std::make_exception_ptr(std::runtime_error("cause")),
       "[AdDestroyed] 广告已销毁: gone\nInnerException: cause"},
      {PlexaAdsErrorCode::AdObjectConversionFailed, "outer", {},
       std::make_exception_ptr(PlexaAdsException(PlexaAdsErrorCode::AdOperationFailed, "inner", {{"k", "v"}})),
       "[AdObjectConversionFailed] 对象转换失败: outer\nInnerException: [AdOperationFailed] 执行操作失败: inner\nContext: k=v"},
  };
  for (const auto& c : cases) {
    // Absent parts leave no trace: an empty message also drops its ": ". Context entries keep the
    // order given (b before a), a code without a name shows its number, and an inner bridge error
    // contributes its whole text, context included.
    const PlexaAdsException error(c.code, c.message, c.context, c.inner);
    EXPECT_EQ(std::string(error.what()), c.text);
    EXPECT_EQ(error.Message(), c.text);
  }
  EXPECT_EQ(PluginNotReadyException().Message(), "[PluginNotReady] 插件未就绪");
  EXPECT_EQ(AdHandleResultFailedException("x").Message(), "[AdHandleResultFailed] 未定义错误: x");
  EXPECT_EQ(AdObjectConversionException("c").ErrorCode(), PlexaAdsErrorCode::AdObjectConversionFailed);
  // No context given: an empty map that can be read.
  EXPECT_TRUE(AdObjectConversionException("c").Context().Empty());
  EXPECT_EQ(AdObjectConversionException("c").Context().Find("any"), nullptr);
}

FRAMEWORK_PROCESS_TEST(PlexaAdsException, AnOperationErrorAddsItsEngineAndTypeToAGivenContextOnly) {
  // Given entries come first and the engine id is appended: "method=N, engineId=7". With no ad
  // type there is no adType entry.
  const AdOperationException withContext("M", 7, std::nullopt, ExceptionContext{{"method", "N"}},
                                         std::make_exception_ptr(std::runtime_error("E")));
  EXPECT_EQ(withContext.Message(), "[AdOperationFailed] 执行操作失败: M\nContext: method=N, engineId=7\nInnerException: E");
  EXPECT_EQ(withContext.EngineId(), 7);
  EXPECT_FALSE(withContext.AdType());

  // An empty context still counts as given, so both values are added to it.
  const AdOperationException emptyContext("M", 3, AdType::Rewarded, ExceptionContext{});
  EXPECT_EQ(emptyContext.Message(), "[AdOperationFailed] 执行操作失败: M\nContext: engineId=3, adType=Rewarded");

  // Leaving the argument out is the other case: the context stays empty and the text shows neither
  // value, yet `AdType()` still answers.
  const AdOperationException noContext("M", 3, AdType::Rewarded);
  EXPECT_TRUE(noContext.Context().Empty());
  EXPECT_EQ(noContext.Message(), "[AdOperationFailed] 执行操作失败: M");
  EXPECT_EQ(noContext.AdType(), AdType::Rewarded);
}

FRAMEWORK_PROCESS_TEST(PlexaAdsException, LogExceptionWritesAtItsLevelUnderItsTag) {
  const PluginNotReadyException error("not yet", {{"method", "LoadBannerAd"}});
  error.LogException(LogLevel::Warning);
  error.LogException(LogLevel::Error);
  error.LogException(LogLevel::Debug);
  const auto records = Log::DumpRecords("PlexaAdsException");
  // Three records for three calls, so building the error logs nothing under this tag. The
  // assertion also guards the indexing below.
  ASSERT_EQ(records.size(), 3u);
  // Records come back in the order written, with Warning as 3, Error as 4 and Debug as 1.
  EXPECT_EQ(records[0].Level(), 3);
  EXPECT_EQ(records[1].Level(), 4);
  EXPECT_EQ(records[2].Level(), 1);
  // The level changes nothing in the text.
  for (const auto& record : records)
    EXPECT_EQ(record.Message(), "[PluginNotReady] 插件未就绪: not yet\nContext: method=LoadBannerAd");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
