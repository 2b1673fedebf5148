#pragma once
// The native ad bridge's error family: a code from 3000 to 3006, a message, a context of texts and
// an optional inner error. Every message of the family reads
//   "[AdOperationFailed] 执行操作失败: M\nContext: method=N, engineId=7\nInnerException: E"
// (the code's enum name, its description, ": " and the message when there is one, the context),
// the last line only when there is an inner error. The context is never null: an empty map when
// the creator gave none. Context values are built by the bridge from what it knows is safe to show;
// the profile's secrets never enter one.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/native/NativeGateException.h"
#include "framework/nativeads/records/AdType.h"

namespace mavo::varozu::ads::plexaads {

enum class PlexaAdsErrorCode : int32_t {
  Unknown = 3000,
  InitializationFailed = 3001,
  PluginNotReady = 3002,
  AdObjectConversionFailed = 3003,
  AdOperationFailed = 3004,
  AdHandleResultFailed = 3005,
  AdDestroyed = 3006,
};

// Ordered text keys and values, shared with the native call gate's family.
using ExceptionContext = mavo::varozu::platform::native::ExceptionContext;
// Debug 0, Warning 1, Error 2: the levels `LogException` writes at.
using LogLevel = mavo::varozu::platform::native::LogLevel;

class PlexaAdsException : public std::exception {
 public:
  static constexpr std::string_view Tag = "PlexaAdsException";

  PlexaAdsException(PlexaAdsErrorCode code, std::string message, ExceptionContext context = {},
                    std::exception_ptr innerException = nullptr);

  PlexaAdsErrorCode ErrorCode() const { return _errorCode; }
  const ExceptionContext& Context() const { return _context; }
  std::exception_ptr InnerException() const { return _inner; }
  // The message the error was made with (without code, description or context).
  const std::string& BaseMessage() const { return _message; }

  // What `GetFullExceptionMessage` returns; what() gives the same text.
  virtual std::string Message() const;
  virtual std::string GetFullExceptionMessage() const;
  const char* what() const noexcept override { return _full.c_str(); }

  static std::string FormatMessage(PlexaAdsErrorCode code, std::string_view message, const ExceptionContext& context);
  // "" for an empty context, else "\nContext: k=v, k2=v2".
  static std::string FormatContext(const ExceptionContext& context);
  // "未定义错误" for 3005 and for any value outside the table.
  static std::string GetErrorCodeDescription(PlexaAdsErrorCode code);
  // The enum name ("AdOperationFailed"); the number for a value outside the table.
  static std::string ErrorCodeName(PlexaAdsErrorCode code);

  // Writes `Message` to the framework log under `Tag`: a warning for Warning, an error for Error,
  // a debug line otherwise (C++ keeps no stack trace to add).
  void LogException(LogLevel level) const;

 protected:
  ExceptionContext& MutableContext() { return _context; }
  // Rebuilds the text what() returns after a subclass changed the context.
  void Refresh() { _full = GetFullExceptionMessage(); }

 private:
  PlexaAdsErrorCode _errorCode;
  std::string _message;
  ExceptionContext _context;
  std::exception_ptr _inner;
  std::string _full;
};

// 3002: a plug-in operation before the plug-in exists or has finished initialising.
class PluginNotReadyException : public PlexaAdsException {
 public:
  explicit PluginNotReadyException(std::string message = {}, ExceptionContext context = {},
                                   std::exception_ptr innerException = nullptr)
      : PlexaAdsException(PlexaAdsErrorCode::PluginNotReady, std::move(message), std::move(context),
                          std::move(innerException)) {}
};

// 3003: a map, JSON or list conversion of the bridge's records failed.
class AdObjectConversionException : public PlexaAdsException {
 public:
  explicit AdObjectConversionException(std::string message, ExceptionContext context = {},
                                       std::exception_ptr innerException = nullptr)
      : PlexaAdsException(PlexaAdsErrorCode::AdObjectConversionFailed, std::move(message), std::move(context),
                          std::move(innerException)) {}
};

// 3004: a call into the plug-in failed, or an engine could not be made. A given context also
// receives "engineId" and "adType" (when there are such values); with no context given, neither
// value reaches `Context`.
class AdOperationException : public PlexaAdsException {
 public:
  AdOperationException(std::string message, std::optional<int64_t> engineId = std::nullopt,
                       std::optional<plexaads::AdType> adType = std::nullopt,
                       std::optional<ExceptionContext> context = std::nullopt,
                       std::exception_ptr innerException = nullptr);

  std::optional<int64_t> EngineId() const { return _engineId; }
  std::optional<plexaads::AdType> AdType() const { return _adType; }

 private:
  std::optional<int64_t> _engineId;
  std::optional<plexaads::AdType> _adType;
};

// 3005: a plug-in event could not be turned into a record (logged, never raised into the plug-in).
class AdHandleResultFailedException : public PlexaAdsException {
 public:
  explicit AdHandleResultFailedException(std::string message, ExceptionContext context = {},
                                         std::exception_ptr innerException = nullptr)
      : PlexaAdsException(PlexaAdsErrorCode::AdHandleResultFailed, std::move(message), std::move(context),
                          std::move(innerException)) {}
};

}  // namespace mavo::varozu::ads::plexaads
