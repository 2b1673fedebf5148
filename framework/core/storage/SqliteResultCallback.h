#pragma once
// How one call to the SQLite plug-in completes: an answer, an error with its code, or
// not-implemented. `SqliteResultCallback<T>` completes a task of T with the answer when it has
// exactly that type (a 64-bit id must arrive as a Long, a count as an Integer, a flag as a
// Boolean), with T's empty value for no answer, and fails it otherwise; the first completion
// wins. Error details are never logged.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Task.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/MethodCall.h"

namespace mavo::sdk::framework::storage {

class IResultCallback {
 public:
  virtual ~IResultCallback() = default;
  virtual void OnResult(NativeValue result) = 0;
  virtual void OnError(std::string code, std::string message, NativeValue details) = 0;
  virtual void OnNotImplemented() = 0;
};

// An error answer of the plug-in, or "internal" from the transport: what() is "code: message".
class SqlitePlatformException : public std::runtime_error {
 public:
  SqlitePlatformException(std::string code, std::string message, NativeValue details = {})
      : std::runtime_error(code + ": " + message),
        _code(std::move(code)),
        _message(std::move(message)),
        _details(std::move(details)) {}
  const std::string& Code() const { return _code; }
  const std::string& NativeMessage() const { return _message; }
  const NativeValue& Details() const { return _details; }

 private:
  std::string _code;
  std::string _message;
  NativeValue _details;
};

// An answer of another type than the call expects: "Format error: <value> ExpectType: <type>".
class SqliteFormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteNotImplementedException : public std::logic_error {
 public:
  SqliteNotImplementedException() : std::logic_error("The method or operation is not implemented.") {}
};

namespace detail {

// What an answer must be for a call that expects T, and T's empty value.
template <class T>
struct AnswerType;

#define MAVO_SQLITE_ANSWER_TYPE(Type, TypeName, EmptyValue)                     \
  template <>                                                                 \
  struct AnswerType<Type> {                                                   \
    static const char* Name() { return TypeName; }                            \
    static Type Empty() { return EmptyValue; }                                \
    static std::optional<Type> From(NativeValue& value) {                     \
      if (Type* held = value.If<Type>()) return std::move(*held);             \
      return std::nullopt;                                                    \
    }                                                                         \
  };
MAVO_SQLITE_ANSWER_TYPE(bool, "Boolean", false)
MAVO_SQLITE_ANSWER_TYPE(int32_t, "Int32", 0)
MAVO_SQLITE_ANSWER_TYPE(int64_t, "Int64", 0)
MAVO_SQLITE_ANSWER_TYPE(float, "Single", 0.0f)
MAVO_SQLITE_ANSWER_TYPE(double, "Double", 0.0)
MAVO_SQLITE_ANSWER_TYPE(std::string, "String", std::string())
MAVO_SQLITE_ANSWER_TYPE(NativeMap, "Map", NativeMap())
MAVO_SQLITE_ANSWER_TYPE(NativeList, "List", NativeList())
#undef MAVO_SQLITE_ANSWER_TYPE

// Any answer.
template <>
struct AnswerType<NativeValue> {
  static const char* Name() { return "Object"; }
  static NativeValue Empty() { return NativeValue(); }
  static std::optional<NativeValue> From(NativeValue& value) { return std::move(value); }
};

// An answer that may be absent: none stays none.
template <class U>
struct AnswerType<std::optional<U>> {
  static const char* Name() {
    static const std::string name = std::string(AnswerType<U>::Name()) + "?";
    return name.c_str();
  }
  static std::optional<U> Empty() { return std::nullopt; }
  static std::optional<std::optional<U>> From(NativeValue& value) {
    if (auto held = AnswerType<U>::From(value)) return std::optional<U>(std::move(*held));
    return std::nullopt;
  }
};

}  // namespace detail

template <class T>
class SqliteResultCallback : public IResultCallback {
 public:
  static constexpr const char* Tag = "MavoSqlite";

  void OnResult(NativeValue result) override {
    if (result.IsNull()) {
      _source.TrySetResult(detail::AnswerType<T>::Empty());
      return;
    }
    // An answer of the expected type is moved out, not copied: a query's can be large.
    if (auto value = detail::AnswerType<T>::From(result)) {
      _source.TrySetResult(std::move(*value));
      return;
    }
    const std::string expected = detail::AnswerType<T>::Name();
    Log::W(std::string("SqliteResultCallback OnResult: Type mismatch. ResultType:") + result.TypeName() +
               " ExpectType: " + expected,
           Tag);
    _source.TrySetException(
        std::make_exception_ptr(SqliteFormatException("Format error: " + result.ToText() + " ExpectType: " + expected)));
  }

  void OnError(std::string code, std::string message, NativeValue details) override {
    Log::W("SqliteResultCallback OnError: " + code + " " + message, Tag);
    _source.TrySetException(
        std::make_exception_ptr(SqlitePlatformException(std::move(code), std::move(message), std::move(details))));
  }

  void OnNotImplemented() override {
    Log::W("OnNotImplemented", Tag);
    _source.TrySetException(std::make_exception_ptr(SqliteNotImplementedException()));
  }

  engine::Task<T> Task() const { return _source.GetTask(); }
  bool IsCompleted() const { return _source.IsCompleted(); }

 private:
  engine::TaskCompletionSource<T> _source;
};

}  // namespace mavo::sdk::framework::storage
