/*
 * Answers a call on a managed proxy by method name and argument kinds, trying the declared
 * implementations before the java.lang.Object defaults.
 */
#include "platform/native/JavaProxy.h"

#include <cstdint>

namespace platform::native {

JavaProxy::JavaProxy(std::string interfaceName) : _interfaceName(std::move(interfaceName)) {}

JavaProxy::~JavaProxy() = default;

JavaValue JavaProxy::Invoke(std::string_view method, std::span<const JavaValue> args) {
  auto it = _methods.find(method);
  // A known name whose overloads do not fit the arguments falls through to the defaults.
  if (it != _methods.end()) {
    if (const detail::MethodInfo* found = detail::Resolve(it->second, args)) return found->body(nullptr, args);
  }
  // What java.lang.Object gives every proxy.
  if (method == "toString" && args.empty()) return JavaValue(_interfaceName + " proxy");
  if (method == "hashCode" && args.empty()) {
    return JavaValue(static_cast<int32_t>(reinterpret_cast<uintptr_t>(this) >> 4));
  }
  if (method == "equals" && args.size() == 1 && detail::Fits(JavaKind::Any, args[0])) {
    const JavaObject* other = args[0].If<JavaObject>();
    // Compares the proxy behind the handle, so separate handles to one proxy are equal; null gives
    // false.
    return JavaValue(other != nullptr && other->Proxy().get() == this);
  }
  detail::ThrowNoMethod("method", method, args, _interfaceName + " proxy");
}

}  // namespace platform::native
