#pragma once
// The key that matches an answer to its request: whole-number ids compare by value whatever
// their JSON form (7, 7.0 and a 64-bit 7 are one key), strings by their text ("7" matches none
// of those), and anything else by its kind and text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devtools/rpc/JsonValue.h"

namespace devtools {

enum class JsonRpcRequestIdKind { None = 0, Numeric = 1, String = 2, Other = 3 };

class JsonRpcRequestIdKey {
 public:
  JsonRpcRequestIdKey() = default;
  JsonRpcRequestIdKey(JsonRpcRequestIdKind kind, int64_t number, std::string text)
      : _kind(kind), _numericValue(number), _textValue(std::move(text)) {}
  static JsonRpcRequestIdKey From(const JsonValue& id);
  static JsonRpcRequestIdKey Numeric(int64_t id) { return {JsonRpcRequestIdKind::Numeric, id, {}}; }

  JsonRpcRequestIdKind Kind() const { return _kind; }
  int64_t NumericValue() const { return _numericValue; }
  const std::string& TextValue() const { return _textValue; }

  bool operator==(const JsonRpcRequestIdKey& other) const {
    return _kind == other._kind && _numericValue == other._numericValue && _textValue == other._textValue;
  }
  std::size_t Hash() const;

 private:
  JsonRpcRequestIdKind _kind = JsonRpcRequestIdKind::None;
  int64_t _numericValue = 0;
  std::string _textValue;
};

struct JsonRpcRequestIdKeyHash {
  std::size_t operator()(const JsonRpcRequestIdKey& key) const { return key.Hash(); }
};

}  // namespace devtools
