#pragma once
// Rectangles in picture pixels (origin top left, y downwards) and the seeded random
// numbers of the generator. The generator's own generator, not <random>'s
// distributions, so that a seed gives the same pictures with any standard library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace contentgen {

struct Box {
  double x = 0, y = 0, w = 0, h = 0;

  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  double CentreX() const { return x + w / 2; }
  double CentreY() const { return y + h / 2; }
  bool Empty() const { return w <= 0 || h <= 0; }
  Box Grown(double by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
  bool Overlaps(const Box& o, double gap = 0) const {
    return x < o.Right() + gap && o.x < Right() + gap && y < o.Bottom() + gap && o.y < Bottom() + gap;
  }
  bool Inside(const Box& outer) const {
    return x >= outer.x && y >= outer.y && Right() <= outer.Right() && Bottom() <= outer.Bottom();
  }
  static Box Union(const Box& a, const Box& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const double l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return {l, t, std::max(a.Right(), b.Right()) - l, std::max(a.Bottom(), b.Bottom()) - t};
  }
  // The smallest whole-pixel box that holds this one.
  Box Snapped() const {
    const double l = std::floor(x), t = std::floor(y);
    return {l, t, std::ceil(Right()) - l, std::ceil(Bottom()) - t};
  }
};

// SplitMix64: small, fast and fully specified.
class Random {
 public:
  explicit Random(uint64_t seed) : _state(seed) {}
  // A generator for one named thing, independent of how many numbers others drew.
  static Random For(uint64_t seed, std::string_view name) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    Random mixer(seed ^ hash);
    return Random(mixer.Next());
  }

  uint64_t Next() {
    uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // [0, 1)
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // [lo, hi]
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(double p) { return Unit() < p; }
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Next() % i]);
  }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Next() % items.size()];
  }

 private:
  uint64_t _state;
};

}  // namespace contentgen
