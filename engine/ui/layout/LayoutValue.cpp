/*
 * Reads typed values out of a JSON tree, checking kind, length and range, and throws
 * LayoutValueError with an excerpt of the offending text. A LayoutValue is only a pointer to a
 * node, and At, Member and Members return further pointers into the same tree, so that tree must
 * outlive them all. The vector, rectangle and colour readers build on At and AsFloat, which rests
 * on AsNumber.
 */
#include "engine/ui/layout/LayoutValue.h"

#include <cmath>
#include <limits>

#include "engine/storage/Json.h"

namespace engine {
namespace {

const Json& J(const void* json) { return *static_cast<const Json*>(json); }

// Never returns, which is why callers carry on after it without a return or an else.
[[noreturn]] void Expected(const std::string& what, const LayoutValue& got) {
  throw LayoutValueError("expected " + what + ", got " + got.KindName() + " " + got.Excerpt());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Accepts six or eight hex digits after '#', in either case. "#FF8000" gives 255, 128, 0 with
// alpha 255; "#FF800080" gives the same colour with alpha 128. Anything else is an empty optional,
// leaving the error text to the caller.
std::optional<Color> ParseHexColor(std::string_view text) {
  // The length check comes first so that front() has a character to read and every digit pair
  // below is complete.
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text.front() != '#') return std::nullopt;
  uint8_t channels[4] = {0, 0, 0, 255};
  // Seven characters give three rounds and nine give four, so without alpha digits channels[3]
  // keeps its 255.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int high = HexDigit(text[1 + i * 2]);
    int low = HexDigit(text[2 + i * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return Color::FromRgba8(channels[0], channels[1], channels[2], channels[3]);
}

LayoutValue::Kind LayoutValue::GetKind() const {
  const Json& j = J(_json);
  if (j.is_boolean()) return Kind::Bool;
  if (j.is_number()) return Kind::Number;
  if (j.is_string()) return Kind::String;
  if (j.is_array()) return Kind::Array;
  if (j.is_object()) return Kind::Object;
  // Whatever matched none of the tests above also counts as null.
  return Kind::Null;
}

const char* LayoutValue::KindName() const {
  switch (GetKind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "a value";
}

bool LayoutValue::AsBool() const {
  if (GetKind() != Kind::Bool) Expected("true or false", *this);
  return J(_json).get<bool>();
}

double LayoutValue::AsNumber() const {
  if (GetKind() != Kind::Number) Expected("a number", *this);
  double value = J(_json).get<double>();
  // NaN compares false with everything and would slip through the range checks in AsFloat and
  // AsInt, so it is stopped here for both.
  if (!std::isfinite(value)) Expected("a finite number", *this);
  return value;
}

float LayoutValue::AsFloat() const {
  double value = AsNumber();
  // Checked while still a double, because converting a value beyond the float range is undefined.
  // Small values may still lose precision.
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    throw LayoutValueError("the number " + Excerpt() + " is out of range");
  return static_cast<float>(value);
}

int LayoutValue::AsInt() const {
  double value = AsNumber();
  // 3.0 passes as 3, while 3.5 is refused rather than rounded.
  if (value != std::trunc(value)) Expected("a whole number", *this);
  if (value < static_cast<double>(std::numeric_limits<int>::min()) ||
      value > static_cast<double>(std::numeric_limits<int>::max()))
    throw LayoutValueError("the number " + Excerpt() + " is out of range");
  return static_cast<int>(value);
}

std::string LayoutValue::AsString() const {
  if (GetKind() != Kind::String) Expected("a string", *this);
  const auto& text = J(_json).get_ref<const std::string&>();
  // The limit is in bytes, not characters, and is tested on the reference before the text is
  // copied. A string of exactly the limit passes.
  if (text.size() > kMaxStringBytes)
    throw LayoutValueError("the string is longer than " + std::to_string(kMaxStringBytes) + " bytes");
  return text;
}

// A negative count accepts any length; otherwise the length must match exactly, so [1, 2, 3] fails
// for a count of 2. Element kinds are left to the reader that fetches them.
void LayoutValue::ExpectArray(int count) const {
  if (GetKind() != Kind::Array) {
    Expected(count < 0 ? std::string("an array") : "an array of " + std::to_string(count) + " numbers", *this);
  }
  if (count >= 0 && Size() != static_cast<std::size_t>(count))
    throw LayoutValueError("expected " + std::to_string(count) + " elements, got " + std::to_string(Size()) + ": " +
                           Excerpt());
}

void LayoutValue::ExpectObject() const {
  if (GetKind() != Kind::Object) Expected("an object", *this);
}

Vector2 LayoutValue::AsVector2() const {
  ExpectArray(2);
  return {At(0).AsFloat(), At(1).AsFloat()};
}

Vector3 LayoutValue::AsVector3() const {
  // Two numbers are enough for a flat position: [3, 4] reads as (3, 4, 0). Any other shape goes on
  // to the check for three.
  if (GetKind() == Kind::Array && Size() == 2) return {At(0).AsFloat(), At(1).AsFloat(), 0};
  ExpectArray(3);
  return {At(0).AsFloat(), At(1).AsFloat(), At(2).AsFloat()};
}

Vector4 LayoutValue::AsVector4() const {
  ExpectArray(4);
  return {At(0).AsFloat(), At(1).AsFloat(), At(2).AsFloat(), At(3).AsFloat()};
}

Rect LayoutValue::AsRect() const {
  ExpectArray(4);
  return {At(0).AsFloat(), At(1).AsFloat(), At(2).AsFloat(), At(3).AsFloat()};
}

Color LayoutValue::AsColor() const {
  const char* expected = "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1";
  if (GetKind() == Kind::String) {
    if (auto color = ParseHexColor(J(_json).get_ref<const std::string&>())) return *color;
    Expected(expected, *this);
  }
  if (GetKind() != Kind::Array || (Size() != 3 && Size() != 4)) Expected(expected, *this);
  // Alpha starts at 1, so [1, 0.5, 0] is an opaque colour.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < Size(); ++i) {
    channels[i] = At(i).AsFloat();
    // Out-of-range channels are an error, not clamped, so a colour written as [255, 128, 0] fails
    // on its first element.
    if (channels[i] < 0 || channels[i] > 1) Expected(expected, *this);
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

// Scalars, strings and null count as 0, so callers can compare sizes without testing the kind
// first.
std::size_t LayoutValue::Size() const {
  const Json& j = J(_json);
  return j.is_array() || j.is_object() ? j.size() : 0;
}

LayoutValue LayoutValue::At(std::size_t index) const {
  if (GetKind() != Kind::Array) Expected("an array", *this);
  if (index >= Size()) throw LayoutValueError("no element " + std::to_string(index) + " in " + Excerpt());
  return LayoutValue(&J(_json)[index]);
}

// Empty when the member is absent or this is not an object. A member written as null is present
// and comes back as a value of kind Null.
std::optional<LayoutValue> LayoutValue::Member(std::string_view name) const {
  const Json& j = J(_json);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(std::string(name));
  if (it == j.end()) return std::nullopt;
  return LayoutValue(&*it);
}

// Keys are copied, but the values still point into the tree. A non-object gives an empty list, so
// callers that must reject one call ExpectObject first.
std::vector<std::pair<std::string, LayoutValue>> LayoutValue::Members() const {
  std::vector<std::pair<std::string, LayoutValue>> members;
  const Json& j = J(_json);
  if (!j.is_object()) return members;
  members.reserve(j.size());
  for (auto it = j.begin(); it != j.end(); ++it) members.emplace_back(it.key(), LayoutValue(&it.value()));
  return members;
}

std::string LayoutValue::Excerpt(std::size_t maxChars) const {
  std::string text = DumpJson(J(_json));
  // The dots are added on top of maxChars: a limit of 10 can return 13 characters.
  if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
  return text;
}

}  // namespace engine
