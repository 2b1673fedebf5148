/*
 * Composes the texts of the bridge's errors and writes them to the log. The constructor stores the
 * finished text because what() hands out a pointer that must outlive the call, while `Message`
 * composes it anew each time. A subclass that changes the context after construction therefore has
 * to call `Refresh`, or what() keeps the old text.
 */
#include "framework/nativeads/records/PlexaAdsException.h"

#include "engine/core/ExceptionInfo.h"
#include "framework/core/log/Log.h"

namespace mavo::varozu::ads::plexaads {

using mavo::sdk::framework::Log;
using mavo::varozu::platform::native::NativeGateException;

PlexaAdsException::PlexaAdsException(PlexaAdsErrorCode code, std::string message, ExceptionContext context,
                                     std::exception_ptr innerException)
    : _errorCode(code), _message(std::move(message)), _context(std::move(context)), _inner(std::move(innerException)) {
  // Virtual calls in a constructor do not reach a subclass, so the qualified name states which
  // version runs. The fields it reads are already set by the initialiser list.
  _full = PlexaAdsException::GetFullExceptionMessage();
}

std::string PlexaAdsException::Message() const { return GetFullExceptionMessage(); }

std::string PlexaAdsException::GetFullExceptionMessage() const {
  std::string text = FormatMessage(_errorCode, _message, _context);
  if (_inner) {
    text += "\nInnerException: ";
    text += engine::ExceptionInfo::From(_inner).message;
  }
  return text;
}

std::string PlexaAdsException::FormatMessage(PlexaAdsErrorCode code, std::string_view message,
                                             const ExceptionContext& context) {
  // Code 3005 with message "M" and an empty context gives "[AdHandleResultFailed] 未定义错误: M"; with
  // an empty message the text ends after the description.
  std::string text = "[" + ErrorCodeName(code) + "] " + GetErrorCodeDescription(code);
  if (!message.empty()) {
    text += ": ";
    text += message;
  }
  return text + FormatContext(context);
}

// One context form for both error families.
std::string PlexaAdsException::FormatContext(const ExceptionContext& context) {
  return NativeGateException::FormatContext(context);
}

std::string PlexaAdsException::GetErrorCodeDescription(PlexaAdsErrorCode code) {
  // Without a default case, a number cast from outside the enum also falls through to the final
  // return.
  switch (code) {
    case PlexaAdsErrorCode::Unknown: return "未知错误";
    case PlexaAdsErrorCode::InitializationFailed: return "初始化失败";
    case PlexaAdsErrorCode::PluginNotReady: return "插件未就绪";
    case PlexaAdsErrorCode::AdObjectConversionFailed: return "对象转换失败";
    case PlexaAdsErrorCode::AdOperationFailed: return "执行操作失败";
    case PlexaAdsErrorCode::AdDestroyed: return "广告已销毁";
    case PlexaAdsErrorCode::AdHandleResultFailed: break;  // it has no description of its own
  }
  return "未定义错误";
}

std::string PlexaAdsException::ErrorCodeName(PlexaAdsErrorCode code) {
  switch (code) {
    case PlexaAdsErrorCode::Unknown: return "Unknown";
    case PlexaAdsErrorCode::InitializationFailed: return "InitializationFailed";
    case PlexaAdsErrorCode::PluginNotReady: return "PluginNotReady";
    case PlexaAdsErrorCode::AdObjectConversionFailed: return "AdObjectConversionFailed";
    case PlexaAdsErrorCode::AdOperationFailed: return "AdOperationFailed";
    case PlexaAdsErrorCode::AdHandleResultFailed: return "AdHandleResultFailed";
    case PlexaAdsErrorCode::AdDestroyed: return "AdDestroyed";
  }
  // A cast value such as 3007 gives "3007".
  return std::to_string(static_cast<int32_t>(code));
}

void PlexaAdsException::LogException(LogLevel level) const {
  // `Message` is virtual, so a subclass that overrides it also changes the logged text.
  const std::string text = Message();
  switch (level) {
    case LogLevel::Warning: Log::Warning(text, Tag); break;
    case LogLevel::Error: Log::Error(text, Tag); break;
    default: Log::Debug(text, Tag); break;
  }
}

// The base receives a copy of the context through value_or, so the parameter is still intact when
// the body tests it.
AdOperationException::AdOperationException(std::string message, std::optional<int64_t> engineId,
                                           std::optional<plexaads::AdType> adType,
                                           std::optional<ExceptionContext> context, std::exception_ptr innerException)
    : PlexaAdsException(PlexaAdsErrorCode::AdOperationFailed, std::move(message), context.value_or(ExceptionContext{}),
                        std::move(innerException)),
      _engineId(engineId),
      _adType(adType) {
  // A context that is given but empty still receives the two entries. Without one, the values can
  // be read only through `EngineId` and `AdType`.
  if (!context) return;
  if (engineId) MutableContext().Set("engineId", std::to_string(*engineId));
  if (adType) MutableContext().Set("adType", EnumName(*adType));
  // The base constructor stored its text before these entries existed.
  Refresh();
}

}  // namespace mavo::varozu::ads::plexaads
