#pragma once
// The error family of the native call gate and of the Android value conversion: a code from
// 1000 to 1006, a message, a context of texts and an optional inner error. Every message of the
// family reads
//   "[NativeReplyRequsetFailed] 原生请求响应处理失败: Unknown error occurred\nContext: callId=5, errorCode=UNKNOWN_ERROR"
// (the code's enum name, its description, ": " and the message when there is one, the context),
// followed by "\nInnerException: " and the inner error's message when there is one.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mavo::varozu::platform::native {

enum class NativeGateErrorCode : int32_t {
  Unknown = 1000,
  NativeObjectConversionFailed = 1001,
  NativeMethodInvocationFailed = 1002,
  NativeProcessingFailed = 1003,
  NativeReplyRequsetFailed = 1004,
  ThreadException = 1005,
  PlatformNotSupported = 1006,
};

// The levels `LogException` writes at.
enum class LogLevel : int32_t { Debug = 0, Warning = 1, Error = 2 };

// Text keys and values in insertion order; setting a key again replaces its value in place.
class ExceptionContext {
 public:
  using Entry = std::pair<std::string, std::string>;

  ExceptionContext() = default;
  ExceptionContext(std::initializer_list<Entry> entries);

  void Set(std::string key, std::string value);
  bool Contains(std::string_view key) const;
  // The value of `key`, or null.
  const std::string* Find(std::string_view key) const;
  bool Empty() const { return _entries.empty(); }
  std::size_t Size() const { return _entries.size(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
};

class NativeGateException : public std::exception {
 public:
  NativeGateException(NativeGateErrorCode code, std::string message, ExceptionContext context = {},
                      std::exception_ptr innerException = nullptr);

  NativeGateErrorCode ErrorCode() const { return _errorCode; }
  const ExceptionContext& Context() const { return _context; }
  std::exception_ptr InnerException() const { return _inner; }
  // The message the error was made with (without code, description or context).
  const std::string& BaseMessage() const { return _message; }

  // What `GetFullExceptionMessage` returns; what() gives the same text.
  virtual std::string Message() const;
  virtual std::string GetFullExceptionMessage() const;
  const char* what() const noexcept override { return _full.c_str(); }

  static std::string FormatMessage(NativeGateErrorCode code, std::string_view message, const ExceptionContext& context);
  // "" for an empty context, else "\nContext: k=v, k2=v2".
  static std::string FormatContext(const ExceptionContext& context);
  static std::string GetErrorCodeDescription(NativeGateErrorCode code);
  // The enum name of a code ("NativeReplyRequsetFailed"); its number for a value outside the table.
  static std::string ErrorCodeName(NativeGateErrorCode code);

  // Writes `Message` to the platform kits' log with the tag "NativeGateException" at the level's
  // severity (C++ keeps no stack trace to add).
  void LogException(LogLevel level = LogLevel::Error) const;

 protected:
  ExceptionContext& MutableContext() { return _context; }
  // Rebuilds the text what() returns after a subclass changed the context.
  void Refresh() { _full = GetFullExceptionMessage(); }

 private:
  NativeGateErrorCode _errorCode;
  std::string _message;
  ExceptionContext _context;
  std::exception_ptr _inner;
  std::string _full;
};

// Code 1001: an Android value could not be converted.
class NativeObjectConversionException : public NativeGateException {
 public:
  NativeObjectConversionException(std::string message, ExceptionContext context = {},
                                  std::exception_ptr innerException = nullptr)
      : NativeGateException(NativeGateErrorCode::NativeObjectConversionFailed, std::move(message), std::move(context),
                            std::move(innerException)) {}
};

// Code 1002: a call into the Android side failed.
class NativeMethodInvocationException : public NativeGateException {
 public:
  NativeMethodInvocationException(std::string message, ExceptionContext context = {},
                                  std::exception_ptr innerException = nullptr)
      : NativeGateException(NativeGateErrorCode::NativeMethodInvocationFailed, std::move(message), std::move(context),
                            std::move(innerException)) {}
};

// Code 1004: the reply of a callback-style call was a failure or could not be handled. A given
// context without "callId" gets the id.
class NativeReplyRequestException : public NativeGateException {
 public:
  NativeReplyRequestException(int32_t callId, std::string message, ExceptionContext context = {},
                              std::exception_ptr innerException = nullptr);

  int32_t CallId() const { return _callId; }

 private:
  int32_t _callId;
};

}  // namespace mavo::varozu::platform::native
