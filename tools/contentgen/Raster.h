#pragma once
// Cairo image surfaces and the few pixel operations the generator needs. Cairo keeps
// premultiplied ARGB in native-endian 32-bit words; engine textures are straight RGBA bytes.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "engine/media/Texture.h"
#include "tools/contentgen/Geometry.h"

namespace contentgen {

struct Rgb {
  int r = 0, g = 0, b = 0;
};
struct Hsv {
  double h = 0, s = 0, v = 0;  // h in degrees
};

Rgb Unpremultiply(uint32_t argb);
Hsv ToHsv(Rgb rgb);
Rgb FromHsv(Hsv hsv);

class Surface {
 public:
  Surface(int width, int height);  // transparent
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;

  cairo_surface_t* Get() const { return _surface; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  // Call after drawing and before reading pixels.
  uint32_t Pixel(int x, int y) const;
  uint32_t* Row(int y);

  // Turns the hue of every coloured pixel by `degrees`; greys (outlines, whites) stay.
  void RotateHue(double degrees);
  // A copy of the whole-pixel box `box` (which must lie inside).
  Surface Crop(const Box& box) const;
  // The whole surface scaled by `factor` with cairo's good filter.
  Surface Scaled(double factor) const;
  std::shared_ptr<engine::Texture> ToTexture() const;

 private:
  cairo_surface_t* _surface = nullptr;
  int _width = 0;
  int _height = 0;
};

}  // namespace contentgen
