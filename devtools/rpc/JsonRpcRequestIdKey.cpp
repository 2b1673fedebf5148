/*
 * Builds id keys from JSON values and hashes them for the peer's table of pending requests.
 */
#include "devtools/rpc/JsonRpcRequestIdKey.h"

#include <cmath>
#include <functional>

namespace devtools {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

JsonRpcRequestIdKey JsonRpcRequestIdKey::From(const JsonValue& id) {
  switch (id.GetKind()) {
    case JsonValue::Kind::Null: return {};
    case JsonValue::Kind::String: return {JsonRpcRequestIdKind::String, 0, id.AsString()};
    case JsonValue::Kind::Int32:
    case JsonValue::Kind::Int64: return Numeric(id.AsInt64());
    case JsonValue::Kind::Double: {
      const double value = id.AsDouble();
      // 7.00000001 is within the tolerance and becomes the numeric key 7; 7.5 falls through to a
      // key made of kind and text.
      const double whole = std::trunc(value);
      // Strictly inside the 64-bit range, so the truncation converts without overflow.
      if (value > -kTwoTo63 && value < kTwoTo63 && std::fabs(value - whole) < 0.0000001)
        return Numeric(static_cast<int64_t>(whole));
      break;
    }
    default: break;
  }
  // The kind prefix keeps values of different kinds with the same text apart.
  return {JsonRpcRequestIdKind::Other, 0, std::string(JsonValue::KindName(id.GetKind())) + ":" + id.Text()};
}

// Mixes the same three fields that operator== compares, so equal keys hash alike.
std::size_t JsonRpcRequestIdKey::Hash() const {
  std::size_t hash = static_cast<std::size_t>(_kind) * 397;
  hash ^= std::hash<int64_t>{}(_numericValue);
  hash *= 397;
  hash ^= _textValue.empty() ? 0 : std::hash<std::string>{}(_textValue);
  return hash;
}

}  // namespace devtools
