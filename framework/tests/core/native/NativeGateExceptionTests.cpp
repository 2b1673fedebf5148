// [NativeGateException] the family's message form, descriptions, context order and log levels.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/native/NativeGateException.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/core/native/NativeTestSupport.h"

namespace mavo::varozu::platform::native {
namespace {

// Each row gives the parts of an error and the whole text they must make: the code's name in
// brackets, its description, then only the parts that exist. An empty message drops the colon, an
// empty context the Context line, and a null inner error the InnerException line.
FRAMEWORK_TEST(NativeGateException, MessagesCarryTheEnumNameDescriptionMessageContextAndInnerError) {
  const struct {
    // A value with no enumerator, such as 999, must print its number in place of the name, with a
    // fallback description.
    NativeGateErrorCode code;
    std::string message;
    // A repeated key keeps its first place but takes its last value: b=2, a=1, b=3 prints as b=3,
    // a=1.
    ExceptionContext context;
    std::exception_ptr inner;
    std::string text;
  } cases[] = {
      {NativeGateErrorCode::NativeReplyRequsetFailed, "Unknown error occurred",
       {{"callId", "5"}, {"errorCode", "UNKNOWN_ERROR"}}, nullptr,
       "[NativeReplyRequsetFailed] 原生请求响应处理失败: Unknown error occurred\nContext: callId=5, errorCode=UNKNOWN_ERROR"},
      {NativeGateErrorCode::ThreadException, "", {}, nullptr, "[ThreadException] 线程异常"},
      {NativeGateErrorCode::Unknown, "x", {}, std::make_exception_ptr(std::runtime_error("cause")),
       "[Unknown] 未知错误: x\nInnerException: cause"},
      {static_cast<NativeGateErrorCode>(999), "odd", {}, nullptr, "[999] 未定义错误: odd"},
      {NativeGateErrorCode::PlatformNotSupported, "", {{"b", "2"}, {"a", "1"}, {"b", "3"}}, nullptr,
       "[PlatformNotSupported] 平台不支持\nContext: b=3, a=1"},
  };
  for (const auto& c : cases) {
    const NativeGateException error(c.code, c.message, c.context, c.inner);
    EXPECT_EQ(std::string(error.what()), c.text);
    EXPECT_EQ(error.Message(), c.text);
  }
  EXPECT_EQ(NativeGateException::GetErrorCodeDescription(NativeGateErrorCode::NativeObjectConversionFailed), "原生对象转换失败");
  EXPECT_EQ(NativeGateException::GetErrorCodeDescription(NativeGateErrorCode::NativeMethodInvocationFailed), "原生方法调用失败");
  EXPECT_EQ(NativeGateException::GetErrorCodeDescription(NativeGateErrorCode::NativeProcessingFailed), "原生方法处理异常");
}

// The call id is added only when the context has entries and none of them is callId; it then goes
// last, as in "a=1, callId=9".
FRAMEWORK_TEST(NativeGateException, AReplyErrorAddsItsCallIdToAGivenContextOnly) {
  // The exception is a temporary, so what Find returns has to be read within the same expression.
  EXPECT_EQ(*NativeReplyRequestException(9, "m", {{"a", "1"}}).Context().Find("callId"), "9");
  EXPECT_EQ(*NativeReplyRequestException(9, "m", {{"callId", "kept"}}).Context().Find("callId"), "kept");
  EXPECT_TRUE(NativeReplyRequestException(9, "m").Context().Empty());
  EXPECT_EQ(NativeReplyRequestException(9, "m", {{"a", "1"}}).Message(),
            "[NativeReplyRequsetFailed] 原生请求响应处理失败: m\nContext: a=1, callId=9");
}

FRAMEWORK_TEST(NativeGateException, LogExceptionWritesAtItsLevelUnderItsTag) {
  // Made before the first log call, because it holds only entries written after its creation.
  testing::KitLog log;
  const NativeMethodInvocationException error("boom");
  error.LogException(LogLevel::Warning);
  error.LogException(LogLevel::Error);
  error.LogException(LogLevel::Debug);
  const auto lines = log.Lines();
  // The indexing below needs three entries, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, 3);
  EXPECT_EQ(lines[1].level, 4);
  EXPECT_EQ(lines[2].level, 1);
  for (const auto& line : lines) {
    EXPECT_EQ(line.tag, "NativeGateException");
    EXPECT_EQ(line.text, "[NativeMethodInvocationFailed] 原生方法调用失败: boom");
  }
}

}  // namespace
}  // namespace mavo::varozu::platform::native
