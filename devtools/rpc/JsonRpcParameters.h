#pragma once
// The raw "params" value of a received request (null when absent).
#include "devtools/rpc/JsonValue.h"

namespace devtools {

class JsonRpcParameters {
 public:
  explicit JsonRpcParameters(JsonValue raw = {}) : _raw(std::move(raw)) {}
  const JsonValue& Raw() const { return _raw; }
  // A copy of the members when "params" is an object; empty otherwise (positional parameters
  // read as empty).
  JsonObject AsDictionary() const { return _raw.IsObject() ? _raw.AsObject() : JsonObject(); }

 private:
  JsonValue _raw;
};

}  // namespace devtools
