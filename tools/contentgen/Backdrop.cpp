/*
 * Paints a landscape with cairo from back to front: sky, sun, clouds, then the sea or two rows of
 * hills, and last the ground with its tufts. The theme picks a palette, and a Random started from
 * the seed supplies positions and sizes as the painting goes on, so adding or moving a draw
 * changes what comes after it. Each layer covers the lower edge of the one before, so the order
 * has to stay.
 */
#include "tools/contentgen/Backdrop.h"

#include <cmath>

#include "tools/contentgen/Geometry.h"

namespace contentgen {
namespace {

struct Colour {
  double r, g, b;
};
// Splits 0xRRGGBB into the 0 to 1 range cairo expects: 0x3fa9ee gives 63/255, 169/255 and 238/255,
// about 0.25, 0.66 and 0.93.
constexpr Colour Hex(uint32_t v) { return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0}; }

struct Palette {
  Colour skyTop, skyLow, farHill, nearHill, groundTop, groundLow, tuft, sun;
  bool sea = false;
  double clouds = 1.0;  // how many clouds, relative
};

// A theme that matches no name gets the last palette, which is also the one "meadow" uses.
Palette PaletteOf(const std::string& theme) {
  if (theme == "beach")
    return {Hex(0x3fa9ee), Hex(0xc8ecff), Hex(0x7cc6e8), Hex(0x2e95d3), Hex(0xf7e2ab),
            Hex(0xeec57d), Hex(0xd9ad62), Hex(0xffe45c), true,          0.8};
  if (theme == "sunset")
    return {Hex(0x6b5bc8), Hex(0xffc37a), Hex(0xa77bc4), Hex(0x6fa65c), Hex(0x86bf5f),
            Hex(0x5a9a44), Hex(0x4a8a38), Hex(0xff8a3d), false,         0.6};
  if (theme == "snow")
    return {Hex(0x8ccbf2), Hex(0xe4f5ff), Hex(0xdde9f5), Hex(0xeef5fc), Hex(0xf7fbff),
            Hex(0xd7e6f4), Hex(0xb9cfe4), Hex(0xfff1a8), false,         1.0};
  if (theme == "autumn")
    return {Hex(0x6cbfe0), Hex(0xe6f6fa), Hex(0xe3a65c), Hex(0xc9833f), Hex(0xc4cf70),
            Hex(0x93ae4c), Hex(0x7b9a3a), Hex(0xffd54a), false,         1.0};
  return {Hex(0x4fb0f2), Hex(0xc4e9ff), Hex(0xa3d97f), Hex(0x76c459), Hex(0x8ad362),
          Hex(0x5db042), Hex(0x4c9a35), Hex(0xffe14d), false,         1.0};
}

void SetColour(cairo_t* cr, Colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void VerticalGradient(cairo_t* cr, double top, double bottom, Colour a, Colour b) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  // The context holds its own reference to the source, so the pattern can be released before the
  // caller fills with it.
  cairo_pattern_destroy(p);
}

// A line of rounded hills from x = 0 to width, filled down to `floor`.
void Hills(cairo_t* cr, Random& rng, int width, double base, double height, double floor, Colour colour) {
  // Expects an empty path, which the preceding cairo_fill leaves behind; the outline starts at the
  // lower left and is closed along the floor.
  cairo_move_to(cr, 0, floor);
  cairo_line_to(cr, 0, base - rng.Range(0.2, 1.0) * height);
  double x = 0;
  while (x < width) {
    const double step = rng.Range(220, 420);
    const double peak = base - rng.Range(0.3, 1.0) * height;
    const double next = base - rng.Range(0.0, 0.5) * height;
    // The peak is a control point the curve bends towards without reaching it: from 280 by way of
    // 200 back to 280 the middle lies at 220. The last hill may run past the width, where it is
    // not seen.
    cairo_curve_to(cr, x + step * 0.3, peak, x + step * 0.7, peak, x + step, next);
    x += step;
  }
  cairo_line_to(cr, width, floor);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill(cr);
}

void Cloud(cairo_t* cr, double cx, double cy, double scale) {
  const double puffs[][3] = {
      {-1.0, 0.15, 0.55}, {-0.4, -0.2, 0.75}, {0.35, -0.1, 0.65}, {0.95, 0.2, 0.5}, {0.0, 0.3, 0.6}};
  cairo_new_path(cr);
  for (const auto& p : puffs) {
    // Without a new sub-path cairo would draw a line from the end of one circle to the start of
    // the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + p[0] * 60 * scale, cy + p[1] * 60 * scale, p[2] * 60 * scale, 0, 2 * M_PI);
  }
  // Winding keeps overlapping puffs solid, where the even-odd rule would cut holes. One fill for
  // all also keeps the slightly transparent white even.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.93);
  cairo_fill(cr);
}

void Sun(cairo_t* cr, double cx, double cy, double radius, Colour c) {
  // The glow begins inside the disc, at 0.8 of its radius, so the disc painted afterwards hides
  // its inner edge.
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, radius * 0.8, cx, cy, radius * 2.2);
  cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, cx, cy, radius * 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  SetColour(cr, c);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Tuft(cairo_t* cr, double x, double y, double size, Colour c) {
  SetColour(cr, c, 0.85);
  // At least 1.5 wide: a tuft of size 10 would otherwise get 1.2, while one of 28 gets 3.36.
  cairo_set_line_width(cr, std::max(1.5, size * 0.12));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, x + i * size * 0.18, y);
    cairo_curve_to(cr, x + i * size * 0.2, y - size * 0.5, x + i * size * 0.35, y - size * 0.8, x + i * size * 0.45,
                   y - size * (1.0 - std::abs(i) * 0.15));
  }
  cairo_stroke(cr);
}

// The ground's top edge below the horizon, and how far its wave strays from it.
constexpr double kGroundWave = 18;
double GroundEdge(const Palette& pal) { return pal.sea ? 50 : 40; }

}  // namespace

// The wave's control points stray at most 18 from the edge and a curve stays within their range,
// so from here down there is ground at every x. A horizon of 300 gives 358 in the meadow and 368
// on the beach.
double Backdrop::GroundTop() const { return horizon + GroundEdge(PaletteOf(theme)) + kGroundWave; }

const std::vector<std::string>& Backdrop::Themes() {
  static const std::vector<std::string> themes{"meadow", "beach", "sunset", "snow", "autumn"};
  return themes;
}

void Backdrop::Draw(cairo_t* cr, int width, int height) const {
  Random rng(seed);
  const Palette pal = PaletteOf(theme);
  cairo_save(cr);

  VerticalGradient(cr, 0, horizon, pal.skyTop, pal.skyLow);
  cairo_rectangle(cr, 0, 0, width, horizon + 2);
  cairo_fill(cr);

  const bool sunLeft = rng.Chance(0.5);
  const double sunX = sunLeft ? rng.Range(110, 360) : rng.Range(width - 360, width - 110);
  const double sunY = theme == "sunset" ? horizon - rng.Range(60, 110) : rng.Range(80, 150);
  Sun(cr, sunX, sunY, theme == "sunset" ? 70 : 52, pal.sun);

  // The smallest factor is 0.6, and 3 times 0.6 rounds to 2, so the division into slots below
  // never meets zero. Each cloud then keeps to its own slot across the width.
  const int clouds = static_cast<int>(std::lround(rng.Range(3, 6) * pal.clouds));
  for (int i = 0; i < clouds; ++i) {
    const double slot = static_cast<double>(width) / clouds;
    Cloud(cr, slot * i + rng.Range(0.2, 0.8) * slot, rng.Range(60, std::max(90.0, horizon - 150)), rng.Range(0.6, 1.1));
  }

  if (pal.sea) {
    VerticalGradient(cr, horizon - 40, horizon + 60, pal.farHill, pal.nearHill);
    // Reaches down to horizon + 60, past the beach's mean edge at horizon + 50, so no gap opens
    // where the ground's wave dips.
    cairo_rectangle(cr, 0, horizon - 40, width, 100);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 14; ++i) {
      const double x = rng.Range(0, width), y = rng.Range(horizon - 30, horizon + 45);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 12, y - 6, x + 24, y - 6, x + 36, y);
      cairo_stroke(cr);
    }
  } else {
    Hills(cr, rng, width, horizon - 10, 110, horizon + 40, pal.farHill);
    Hills(cr, rng, width, horizon + 25, 70, horizon + 80, pal.nearHill);
  }

  // The ground: a soft wave along its top edge, then a gradient down to the bottom.
  const double top = horizon + GroundEdge(pal);
  cairo_move_to(cr, 0, height);
  cairo_line_to(cr, 0, top);
  // Each piece returns to the same height after 300, so the pieces join; the last may end beyond
  // the width, outside the picture.
  for (double x = 0; x < width; x += 300) {
    const double dip = rng.Range(-kGroundWave, kGroundWave);
    cairo_curve_to(cr, x + 100, top + dip, x + 200, top - dip, x + 300, top);
  }
  cairo_line_to(cr, width, height);
  cairo_close_path(cr);
  VerticalGradient(cr, top - 20, height, pal.groundTop, pal.groundLow);
  cairo_fill(cr);

  for (int i = 0; i < 60; ++i) {
    const double y = rng.Range(top + 20, height - 10);
    // Goes from near 0 at the ground's edge to near 1 at the bottom, so nearer tufts are larger:
    // with top 340 and height 800, y = 570 gives 0.5 and a size of 19.
    const double depth = (y - top) / (height - top);
    Tuft(cr, rng.Range(10, width - 10), y, 10 + 18 * depth, pal.tuft);
  }
  cairo_restore(cr);
}

}  // namespace contentgen
