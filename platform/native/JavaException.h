#pragma once
// An exception of the Java side as the managed caller sees it: the Java exception class and its
// message. Every failure of the seam (no such class, method or field, a wrong argument, a call
// from a thread that is not attached, a native method that failed) arrives as one of these.
#include <stdexcept>
#include <string>

namespace platform::native {

class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, const std::string& message)
      : std::runtime_error(javaClass + ": " + message), _javaClass(std::move(javaClass)) {}

  // "java.lang.NoSuchMethodError", "java.lang.IllegalStateException" …
  const std::string& ClassName() const { return _javaClass; }

 private:
  std::string _javaClass;
};

}  // namespace platform::native
