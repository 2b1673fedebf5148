/*
 * Builds the text of the gate's errors and writes it to the kits' log. The constructor formats
 * code, message, context and inner error into a cached string, so `what()` can return a stable
 * pointer without allocating, while `Message` formats anew on each call. A subclass that changes
 * the context has to call `Refresh` afterwards, or the two texts differ.
 */
#include "framework/core/native/NativeGateException.h"

#include "engine/core/ExceptionInfo.h"
#include "framework/core/log/logger/Logger.h"

namespace mavo::varozu::platform::native {

namespace {

// The platform kits' log hub: its entries become framework log lines once that log has started.
mavo::sdk::varozu::logger::Logger& KitLog() { return mavo::sdk::varozu::logger::Logger::Instance(); }

}  // namespace

ExceptionContext::ExceptionContext(std::initializer_list<Entry> entries) {
  // Going through `Set` means a key listed twice keeps its first place and takes its last value:
  // {a=1, b=2, a=3} becomes a=3, b=2.
  for (const auto& [key, value] : entries) Set(key, value);
}

void ExceptionContext::Set(std::string key, std::string value) {
  for (auto& entry : _entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  _entries.emplace_back(std::move(key), std::move(value));
}

bool ExceptionContext::Contains(std::string_view key) const { return Find(key) != nullptr; }

// The pointer leads into the vector, so adding another key may invalidate it, and setting the same
// key changes the text behind it.
const std::string* ExceptionContext::Find(std::string_view key) const {
  for (const auto& entry : _entries)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

NativeGateException::NativeGateException(NativeGateErrorCode code, std::string message, ExceptionContext context,
                                         std::exception_ptr innerException)
    : _errorCode(code), _message(std::move(message)), _context(std::move(context)), _inner(std::move(innerException)) {
  // Named with its class because a subclass override cannot be reached while the base is being
  // built. It reads the members, as the parameters have been moved from by now.
  _full = NativeGateException::GetFullExceptionMessage();
}

std::string NativeGateException::Message() const { return GetFullExceptionMessage(); }

std::string NativeGateException::GetFullExceptionMessage() const {
  std::string text = FormatMessage(_errorCode, _message, _context);
  if (_inner) {
    // Only the inner error's message is added; its type is not part of the text.
    text += "\nInnerException: ";
    text += engine::ExceptionInfo::From(_inner).message;
  }
  return text;
}

std::string NativeGateException::FormatMessage(NativeGateErrorCode code, std::string_view message,
                                               const ExceptionContext& context) {
  std::string text = "[" + ErrorCodeName(code) + "] " + GetErrorCodeDescription(code);
  // Without a message the ": " is left out too, so the text goes straight from the description to
  // the context.
  if (!message.empty()) {
    text += ": ";
    text += message;
  }
  return text + FormatContext(context);
}

std::string NativeGateException::FormatContext(const ExceptionContext& context) {
  if (context.Empty()) return {};
  std::string text = "\nContext: ";
  bool first = true;
  for (const auto& [key, value] : context) {
    if (!first) text += ", ";
    first = false;
    text += key;
    text += '=';
    text += value;
  }
  return text;
}

std::string NativeGateException::GetErrorCodeDescription(NativeGateErrorCode code) {
  // Without a default label a compiler can warn when a new enumerator has no case here. The same
  // holds for `ErrorCodeName`, and both need the new entry.
  switch (code) {
    case NativeGateErrorCode::Unknown: return "未知错误";
    case NativeGateErrorCode::NativeObjectConversionFailed: return "原生对象转换失败";
    case NativeGateErrorCode::NativeMethodInvocationFailed: return "原生方法调用失败";
    case NativeGateErrorCode::NativeProcessingFailed: return "原生方法处理异常";
    case NativeGateErrorCode::NativeReplyRequsetFailed: return "原生请求响应处理失败";
    case NativeGateErrorCode::ThreadException: return "线程异常";
    case NativeGateErrorCode::PlatformNotSupported: return "平台不支持";
  }
  // Reached only by a number cast to the enum from outside its list: 1010 prints as "[1010]
  // 未定义错误".
  return "未定义错误";
}

std::string NativeGateException::ErrorCodeName(NativeGateErrorCode code) {
  switch (code) {
    case NativeGateErrorCode::Unknown: return "Unknown";
    case NativeGateErrorCode::NativeObjectConversionFailed: return "NativeObjectConversionFailed";
    case NativeGateErrorCode::NativeMethodInvocationFailed: return "NativeMethodInvocationFailed";
    case NativeGateErrorCode::NativeProcessingFailed: return "NativeProcessingFailed";
    case NativeGateErrorCode::NativeReplyRequsetFailed: return "NativeReplyRequsetFailed";
    case NativeGateErrorCode::ThreadException: return "ThreadException";
    case NativeGateErrorCode::PlatformNotSupported: return "PlatformNotSupported";
  }
  return std::to_string(static_cast<int32_t>(code));
}

void NativeGateException::LogException(LogLevel level) const {
  // Goes through the virtual `Message`, so a subclass that overrides it changes the logged text as
  // well.
  const std::string text = Message();
  constexpr std::string_view kTag = "NativeGateException";
  switch (level) {
    case LogLevel::Warning: KitLog().Warning(text, kTag); break;
    case LogLevel::Error: KitLog().Error(text, kTag); break;
    // Takes Debug and also a level outside the enum.
    default: KitLog().Debug(text, kTag); break;
  }
}

NativeReplyRequestException::NativeReplyRequestException(int32_t callId, std::string message, ExceptionContext context,
                                                         std::exception_ptr innerException)
    : NativeGateException(NativeGateErrorCode::NativeReplyRequsetFailed, std::move(message), std::move(context),
                          std::move(innerException)),
      _callId(callId) {
  // An empty context stands for "none given" (the context is never null here).
  if (!Context().Empty() && !Context().Contains("callId")) {
    // The base constructor has already cached its text, so `Refresh` must follow or `what()` would
    // lack the id. With call id 5, a context of errorCode=X becomes "errorCode=X, callId=5"; a
    // "callId" given by the caller is kept as it is.
    MutableContext().Set("callId", std::to_string(callId));
    Refresh();
  }
}

}  // namespace mavo::varozu::platform::native
