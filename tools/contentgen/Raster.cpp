/*
 * Owns cairo image surfaces and converts their pixels between premultiplied words, straight RGB
 * and HSV. Turning hues goes through all three forms and back, while cropping and scaling let
 * cairo paint into a new surface. Code that touches pixel memory directly has to flush before
 * reading and mark the surface dirty after writing, because Pixel and Row do neither.
 */
#include "tools/contentgen/Raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace contentgen {

Rgb Unpremultiply(uint32_t argb) {
  // Adding half of alpha rounds to nearest: a channel of 64 at alpha 128 gives (16320 + 64) / 128
  // = 128. The cap covers a channel larger than its alpha, and alpha 0 returns black instead of
  // dividing by zero.
  const int a = static_cast<int>(argb >> 24);
  if (a == 0) return {};
  auto channel = [&](int shift) { return std::min(255, static_cast<int>(((argb >> shift) & 0xff) * 255 + a / 2) / a); };
  return {channel(16), channel(8), channel(0)};
}

Hsv ToHsv(Rgb c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  Hsv out;
  out.v = hi;
  out.s = hi > 0 ? d / hi : 0;
  // A grey has no hue and keeps 0. In the red case, adding 6 before the remainder keeps hues just
  // below red positive: (255, 0, 128) gives about 330 rather than -30.
  if (d > 0) {
    if (hi == r)
      out.h = 60 * std::fmod((g - b) / d + 6, 6.0);
    else if (hi == g)
      out.h = 60 * ((b - r) / d + 2);
    else
      out.h = 60 * ((r - g) / d + 4);
  }
  return out;
}

Rgb FromHsv(Hsv in) {
  // The strongest channel gets c, the middle one x and the weakest 0, then m lifts all three. Hue
  // 90 at full saturation and value gives hp 1.5 and x 0.5, so case 1 yields (128, 255, 0).
  const double c = in.v * in.s, hp = std::fmod(in.h, 360.0) / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1)), m = in.v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  auto byte = [&](double v) { return std::clamp(static_cast<int>(std::lround((v + m) * 255)), 0, 255); };
  return {byte(r), byte(g), byte(b)};
}

Surface::Surface(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _width(width), _height(height) {}

Surface::~Surface() {
  if (_surface) cairo_surface_destroy(_surface);
}

// The source is left with a null surface, which its destructor skips, so the cairo surface is
// destroyed once.
Surface::Surface(Surface&& other) noexcept
    : _surface(std::exchange(other._surface, nullptr)), _width(other._width), _height(other._height) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  // Swapping hands the old surface to the other object, whose destructor releases it.
  std::swap(_surface, other._surface);
  std::swap(_width, other._width);
  std::swap(_height, other._height);
  return *this;
}

uint32_t Surface::Pixel(int x, int y) const {
  // The stride is in bytes and may exceed the row's pixels, so it is applied before the cast to
  // 32-bit words. Coordinates are not checked.
  const unsigned char* data = cairo_image_surface_get_data(_surface);
  const int stride = cairo_image_surface_get_stride(_surface);
  return reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
}

uint32_t* Surface::Row(int y) {
  unsigned char* data = cairo_image_surface_get_data(_surface);
  return reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(_surface));
}

void Surface::RotateHue(double degrees) {
  cairo_surface_flush(_surface);
  for (int y = 0; y < _height; ++y) {
    uint32_t* row = Row(y);
    for (int x = 0; x < _width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0) continue;
      Hsv hsv = ToHsv(Unpremultiply(p));
      // Below this saturation a pixel counts as grey: (255, 230, 230) has 25 / 255, about 0.098,
      // and stays.
      if (hsv.s < 0.12) continue;
      hsv.h = std::fmod(hsv.h + degrees, 360.0);
      const Rgb c = FromHsv(hsv);
      // Rounds to nearest, and 255 maps exactly to alpha, so no channel can exceed alpha as
      // premultiplied pixels require.
      auto pre = [&](int v) { return static_cast<uint32_t>((v * static_cast<int>(a) + 127) / 255); };
      row[x] = (a << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
    }
  }
  cairo_surface_mark_dirty(_surface);
}

Surface Surface::Crop(const Box& box) const {
  Surface out(static_cast<int>(box.w), static_cast<int>(box.h));
  cairo_t* cr = cairo_create(out.Get());
  // SOURCE copies colour and alpha as they are, and the negative offset brings the box's corner to
  // (0, 0).
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, _surface, -box.x, -box.y);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

Surface Surface::Scaled(double factor) const {
  Surface out(std::max(1, static_cast<int>(std::lround(_width * factor))),
              std::max(1, static_cast<int>(std::lround(_height * factor))));
  cairo_t* cr = cairo_create(out.Get());
  // The factor is taken again from the rounded size so that the image fills the surface: 333
  // pixels at 0.5 become 167, a factor of about 0.5015.
  cairo_scale(cr, static_cast<double>(out.Width()) / _width, static_cast<double>(out.Height()) / _height);
  cairo_set_source_surface(cr, _surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

std::shared_ptr<engine::Texture> Surface::ToTexture() const {
  cairo_surface_flush(_surface);
  std::vector<uint8_t> rgba(static_cast<std::size_t>(_width) * _height * 4);
  std::size_t o = 0;
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) {
      const uint32_t p = Pixel(x, y);
      const Rgb c = Unpremultiply(p);
      rgba[o++] = static_cast<uint8_t>(c.r);
      rgba[o++] = static_cast<uint8_t>(c.g);
      rgba[o++] = static_cast<uint8_t>(c.b);
      rgba[o++] = static_cast<uint8_t>(p >> 24);
    }
  return std::make_shared<engine::Texture>(_width, _height, std::move(rgba));
}

}  // namespace contentgen
