#pragma once
// A failure that carries a JSON-RPC error. A handler throws it to answer with that error; a
// request whose answer was an error object fails with it.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "devtools/rpc/JsonValue.h"

namespace devtools {

class JsonRpcException : public std::runtime_error {
 public:
  JsonRpcException(int32_t code, const std::string& message, JsonValue data = {})
      : std::runtime_error(message), Code(code), DataObject(std::move(data)) {}
  std::string Message() const { return what(); }

  int32_t Code;
  JsonValue DataObject;  // null: the error has no "data" member
};

// The request ran out of time before its answer came.
class JsonRpcTimeoutException : public std::runtime_error {
 public:
  JsonRpcTimeoutException() : std::runtime_error("JSON-RPC request timeout") {}
};

}  // namespace devtools
