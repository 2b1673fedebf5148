#pragma once
// The kinds of error the bridge's record readers raise inside their conversion failures (they
// reach callers as the inner error of an `AdObjectConversionException`). The argument errors are
// the enumeration converter's own (`ArgumentException`, with the parameter's name).
#include <stdexcept>
#include <string>

#include "framework/core/native/ObjectConverter.h"

namespace mavo::varozu::ads::plexaads {

using ArgumentException = mavo::varozu::platform::tools::ArgumentException;

// A required key is absent.
class KeyNotFoundException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A value is present but unusable where the reader needs it (a null message, an event without data).
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A value of the wrong kind: a number where a text is needed, a text where a map is needed, a relay
// event asked for the record it does not carry.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is no number or flag.
class FormatException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A number outside the target's range (not-a-number and infinities included).
class OverflowException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace mavo::varozu::ads::plexaads
