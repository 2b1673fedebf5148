#pragma once
// Service header.
// A managed object that implements a Java interface: the Java side holds a handle to it
// (`JavaObject::ForProxy`) and calls its methods by name, on the Java side's own thread. Derived
// classes declare the methods they implement in their constructor:
//
//   class ResultCallback : public JavaProxy {
//    public:
//     ResultCallback() : JavaProxy("mavo.core.sqlite.SqliteResult$ResultCallback") {
//       Implement("onResult", [this](const JavaValue& value) { ... });
//       Implement("onNotImplemented", [this] { ... });
//     }
//   };
//
// A call of a method the proxy does not implement fails with "java.lang.NoSuchMethodError";
// "toString", "hashCode" and "equals" answer as java.lang.Object's do unless implemented.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/JavaClassBuilder.h"

namespace platform::native {

class JavaProxy {
 public:
  explicit JavaProxy(std::string interfaceName);
  virtual ~JavaProxy();
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  const std::string& InterfaceName() const { return _interfaceName; }

  // The Java side's call. Runs on the caller's thread, which the seam checked is attached.
  virtual JavaValue Invoke(std::string_view method, std::span<const JavaValue> args);

 protected:
  // `body` takes the Java parameters with the seam's parameter types; overloads by argument kinds.
  template <class F>
  void Implement(std::string method, F body) {
    _methods[std::move(method)].push_back(detail::StaticBinding(std::move(body)));
  }

 private:
  std::string _interfaceName;
  detail::MethodTable _methods;
};

}  // namespace platform::native
