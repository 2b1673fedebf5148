#pragma once
// The type and message of a caught error, as crash reports and log lines show it.
#include <exception>
#include <string>
#include <typeinfo>

namespace engine {

struct ExceptionInfo {
  std::string type;     // demangled, namespace-qualified: "std::runtime_error"
  std::string message;  // what(), or empty for errors that carry none

  // "std::runtime_error: message"
  std::string FullText() const;

  static ExceptionInfo From(const std::exception& error);
  // A null pointer gives an empty type; a non-standard error gives its type and no message.
  static ExceptionInfo From(std::exception_ptr error);
  static std::string TypeName(const std::type_info& type);
};

}  // namespace engine
