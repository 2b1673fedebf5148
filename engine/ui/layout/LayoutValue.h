#pragma once
// A read-only view of one value of a layout file, handed to property readers while a
// layout is parsed. It keeps the JSON library out of the headers that component types
// include to register their fields. Views are valid only during the read that gave them.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A value that a property reader refuses; the parser adds where it was read.
class LayoutValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LayoutValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  // Longest string a layout value may hold (texts included).
  static constexpr std::size_t kMaxStringBytes = 64 * 1024;

  Kind GetKind() const;
  // "a number", "an array", ... for messages.
  const char* KindName() const;
  bool IsNull() const { return GetKind() == Kind::Null; }

  // Each throws LayoutValueError naming what it expected and what it found.
  bool AsBool() const;
  double AsNumber() const;       // finite
  float AsFloat() const;         // finite and within float range
  int AsInt() const;             // a whole number within int range
  std::string AsString() const;  // at most kMaxStringBytes
  Vector2 AsVector2() const;     // [x, y]
  Vector3 AsVector3() const;     // [x, y] (z 0) or [x, y, z]
  Vector4 AsVector4() const;     // [x, y, z, w]
  Rect AsRect() const;           // [x, y, width, height]
  // "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with channels in 0..1.
  Color AsColor() const;

  // Arrays and objects.
  std::size_t Size() const;
  LayoutValue At(std::size_t index) const;
  std::optional<LayoutValue> Member(std::string_view name) const;
  // Object members in file order.
  std::vector<std::pair<std::string, LayoutValue>> Members() const;
  // Throws unless the value is an array of exactly `count` elements (any count when count < 0).
  void ExpectArray(int count = -1) const;
  void ExpectObject() const;

  // Short JSON text of the value, cut to `maxChars`, for messages.
  std::string Excerpt(std::size_t maxChars = 40) const;

  // Internal: wraps a parsed JSON value of the layout parser.
  static LayoutValue FromParsed(const void* json) { return LayoutValue(json); }

 private:
  explicit LayoutValue(const void* json) : _json(json) {}
  const void* _json;  // the parser's JSON value; not owning
};

// "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine
