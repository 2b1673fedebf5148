/*
 * Float maths for placing and blending things in 2D: scalar helpers first, then plain value types
 * built on them. The vector and colour Lerps apply the scalar one to each component, and Affine2D
 * moves Vector2 points between spaces, composing by multiplication and going back through Inverse.
 * Everything is held by value with no shared state, and the == operators compare components
 * exactly, so results of arithmetic are better compared with one of the two tolerance functions.
 */
#pragma once
// Small value types of the scene: vectors, colours, rectangles, and the easing-free
// interpolation helpers the widgets and tweens share. Screen and canvas space have
// their origin at the bottom left with y pointing up.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// The upper bound is applied last, so it wins if the bounds are swapped: Clamp(5, 10, 0) gives 0.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is used as given, so values outside 0..1 extrapolate: Lerp(0, 10, 1.5) is 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The range may run downwards: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. An empty range gives
// 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// The tolerance is a fixed 1e-5 up to magnitude 1 and grows with the larger value beyond it: about
// 0.01 at 1000.
inline bool Approximately(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }
// The phone runtime's float equality, which game code compares with: relative 1e-6, or a few
// smallest floats near zero (so unlike Approximately, 0.001 and 0.0011 differ).
inline bool FloatApproximately(float a, float b) {
  // The comparison is strict, so the denorm_min term is what makes two zeros equal; with the
  // relative term alone it would ask 0 < 0.
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}
  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // The engine:: prefix is needed because this member hides the free Lerp.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {engine::Lerp(a.x, b.x, t), engine::Lerp(a.y, b.y, t)}; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z = 0) : x(x), y(y), z(z) {}
  // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected, with z becoming 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  Vector2 XY() const { return {x, y}; }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {engine::Lerp(a.x, b.x, t), engine::Lerp(a.y, b.y, t), engine::Lerp(a.z, b.z, t)};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vector4&) const = default;
};

// Colour with float channels in 0..1.
struct Color {
  // A default colour is opaque white, which leaves the other operand of operator* unchanged.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
  static Color Lerp(Color x, Color y, float t) {
    return {engine::Lerp(x.r, y.r, t), engine::Lerp(x.g, y.g, t), engine::Lerp(x.b, y.b, t), engine::Lerp(x.a, y.a, t)};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Axis-aligned rectangle: position is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : x(x), y(y), width(w), height(h) {}
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  Vector2 Size() const { return {width, height}; }
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  // The minimum edges are inside and the maximum edges outside, so a point on the border of two
  // adjacent rectangles belongs to one only: (10, 5) is not in Rect(0, 0, 10, 10). A zero or
  // negative size contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Rectangles that merely share an edge do not overlap.
  bool Overlaps(const Rect& o) const { return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax(); }
  bool operator==(const Rect&) const = default;
  // The corners are not sorted; swapped ones give a negative size.
  static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }
};

// 2D affine transform (rotation, scale, translation), column vectors: p' = M p.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // [a c tx; b d ty]
  // Scales first, then rotates counter-clockwise (with y up), then translates. With t (10, 0), 90
  // degrees and s (2, 1), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
  static Affine2D TRS(Vector2 t, float zDegrees, Vector2 s) {
    float rad = zDegrees * kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right-hand transform acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)), so a
  // parent's transform goes on the left.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves the translation out, for directions and sizes rather than positions.
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  Affine2D Inverse() const {
    float det = Determinant();
    // A transform flattened by a zero scale has no inverse; the identity comes back, so a caller
    // that must tell the cases apart checks Determinant first.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The new translation is the old one taken through the inverted matrix and negated. For scale
    // 2 and tx 10 this gives ia 0.5 and tx -5, so 20 maps back to 5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // A column length is never negative, so a mirrored x shows up elsewhere: scale (-1, 1) reads
  // back as ScaleX 1, ScaleY -1 and half a turn of rotation.
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  // The determinant carries the sign of a mirroring, and the floor avoids dividing by zero when
  // the x scale is 0.
  float ScaleY() const { return Determinant() / std::max(ScaleX(), 1e-12f); }
  float RotationDegrees() const { return std::atan2(b, a) * kRad2Deg; }
};

}  // namespace engine
