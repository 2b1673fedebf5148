/*
 * Turns a caught error into a readable type and message: an exception_ptr is rethrown so its class
 * can be seen, and standard exceptions pass on to the overload whose typeid names the thrown type.
 */
#include "engine/core/ExceptionInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ExceptionInfo::FullText() const {
  if (message.empty()) return type;
  if (type.empty()) return message;
  return type + ": " + message;
}

std::string ExceptionInfo::TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, so free owns the result; a failure falls back to the
  // mangled name.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

ExceptionInfo ExceptionInfo::From(const std::exception& error) {
  return ExceptionInfo{TypeName(typeid(error)), error.what() ? error.what() : ""};
}

ExceptionInfo ExceptionInfo::From(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return From(e);
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return ExceptionInfo{type ? TypeName(*type) : std::string("unknown exception"), {}};
  }
}

}  // namespace engine
