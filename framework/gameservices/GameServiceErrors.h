#pragma once
// The errors the game-service types raise. Each keeps the plain message apart from what it names,
// so callers and log lines can show either.
#include <stdexcept>
#include <string>

namespace mavo::sdk::framework::gameservices {

// Bad input; `ParamName` names the argument.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), _paramName(std::move(paramName)) {}
  const std::string& ParamName() const { return _paramName; }

 private:
  std::string _paramName;
};

// An operation the object cannot do at all (an increment of a one-step achievement).
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An operation asked for in a state that does not allow it (a database not opened yet).
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A lookup by a key that is not there.
class KeyNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace mavo::sdk::framework::gameservices
