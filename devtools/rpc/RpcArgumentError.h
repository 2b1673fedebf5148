#pragma once
// A caller's argument the bridge refuses, naming the parameter: "method required (Parameter
// 'method')", or "Value cannot be null. (Parameter 'socket')" for a missing one.
#include <stdexcept>
#include <string>

namespace devtools {

class RpcArgumentError : public std::invalid_argument {
 public:
  RpcArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message + " (Parameter '" + paramName + "')"), _paramName(std::move(paramName)) {}
  static RpcArgumentError Null(std::string paramName) {
    return RpcArgumentError("Value cannot be null.", std::move(paramName));
  }
  const std::string& ParamName() const { return _paramName; }

 private:
  std::string _paramName;
};

}  // namespace devtools
