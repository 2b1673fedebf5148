#include "engine/render/PixelOps.h"

#include <pixman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine::pixels {
namespace {

// One byte of a layer pixel faded by `fade` over a screen byte kept by `keep`: (l * fade + d *
// keep) / 255 rounded, as (t + 128) * 257 / 65536 gives it, saturated where rounding in the layer
// left a colour above its alpha.
inline uint32_t FadedByte(uint32_t l, uint32_t d, uint32_t fade, uint32_t keep) {
  const uint32_t t = std::min<uint32_t>(l * fade + d * keep + 128, 0xffff);
  return (t * 257) >> 16;
}

inline uint32_t FadedPixel(uint32_t l, uint32_t d, uint32_t fade) {
  const uint32_t keep = 255 - FadedByte(l >> 24, 0, fade, 0);
  return (FadedByte(l >> 24, d >> 24, fade, keep) << 24) | (FadedByte((l >> 16) & 0xff, (d >> 16) & 0xff, fade, keep) << 16) |
         (FadedByte((l >> 8) & 0xff, (d >> 8) & 0xff, fade, keep) << 8) | FadedByte(l & 0xff, d & 0xff, fade, keep);
}

}  // namespace

bool Tinted(SDL_Color c) { return c.r != 255 || c.g != 255 || c.b != 255; }

// Multiplies the colour of ARGB8888 pixels by `tint` as SDL's copy modulates them, alpha kept.
void Modulate(uint8_t* pixels, int pitch, int w, int h, SDL_Color tint) {
  if (!Tinted(tint)) return;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t r = ((p >> 16) & 0xff) * tint.r / 255, g = ((p >> 8) & 0xff) * tint.g / 255,
                     b = (p & 0xff) * tint.b / 255;
      row[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
    }
  }
}

// A layer drawn by blending onto transparent pixels holds colour times alpha: back to straight
// colour, with the alpha times `fade`, as a copy blends it.
void Unpremultiply(uint8_t* pixels, int pitch, int w, int h, uint8_t fade) {
  // 255 / a in 16.16, so the pass divides by no alpha per pixel; faded alphas looked up alike.
  static const std::array<uint32_t, 256> kInverse = [] {
    std::array<uint32_t, 256> inverse{};
    for (uint32_t a = 1; a < 256; ++a) inverse[a] = (255u * 65536u + a / 2) / a;
    return inverse;
  }();
  std::array<uint32_t, 256> faded;
  for (uint32_t a = 0; a < 256; ++a) faded[a] = (a * fade / 255) << 24;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      uint32_t rgb = p & 0xffffff;
      if (a != 255) {
        const uint32_t inverse = kInverse[a];
        const uint32_t r = std::min<uint32_t>(255, (((p >> 16) & 0xff) * inverse + 0x8000) >> 16),
                       g = std::min<uint32_t>(255, (((p >> 8) & 0xff) * inverse + 0x8000) >> 16),
                       b = std::min<uint32_t>(255, ((p & 0xff) * inverse + 0x8000) >> 16);
        rgb = (r << 16) | (g << 8) | b;
      }
      row[x] = faded[a] | rgb;
    }
  }
}

// Blends `h` rows of a fading group's layer (colour times alpha, as drawing onto transparent
// pixels leaves it), faded to `fade`, over 32-bit screen pixels with alpha on top, in one pass:
// the layer's straight colour is never made, nor SDL's per-pixel blend of it paid. Four pixels at
// a time in 16-bit lanes where SSE2 is there, with the same arithmetic.
void BlendLayerOver(const uint32_t* layer, std::size_t layerStride, uint8_t* screen, int screenPitch, int w, int h,
                    uint32_t fade) {
  for (int y = 0; y < h; ++y) {
    const uint32_t* from = layer + static_cast<std::size_t>(y) * layerStride;
    auto* to = reinterpret_cast<uint32_t*>(screen + static_cast<std::ptrdiff_t>(y) * screenPitch);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), f = _mm_set1_epi16(static_cast<short>(fade)),
                  full = _mm_set1_epi16(255), half = _mm_set1_epi16(128), m257 = _mm_set1_epi16(257);
    auto lanes = [&](__m128i l, __m128i d) {
      const __m128i la = _mm_shufflehi_epi16(_mm_shufflelo_epi16(l, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      const __m128i keep = _mm_sub_epi16(full, _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(la, f), half), m257));
      const __m128i t = _mm_adds_epu16(_mm_adds_epu16(_mm_mullo_epi16(l, f), _mm_mullo_epi16(d, keep)), half);
      return _mm_mulhi_epu16(t, m257);
    };
    for (; x + 4 <= w; x += 4) {
      const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
      const __m128i lo = lanes(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(d, zero));
      const __m128i hi = lanes(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(d, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < w; ++x) to[x] = FadedPixel(from[x], to[x], fade);
  }
}

// Writes the `part` (x1/y1 exclusive, in the stretched picture's pixels) of `source` stretched
// bilinearly to w x h into `out`, tinted. Every pixel depends only on its place in the whole
// stretch, so parts of one stretch fit together and equal the whole drawn at once. Pixman's
// scaler does this at about 60% of the time SDL's linear stretch takes, and only the visible part
// of a zoomed picture is paid for.
bool StretchBilinear(const uint8_t* source, int sourcePitch, int sw, int sh, int w, int h, int partX, int partY,
                     int partW, int partH, SDL_Color tint, uint8_t* out, int outPitch, bool outHasAlpha) {
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh,
                                                  reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(source)), sourcePitch);
  pixman_image_t* to = pixman_image_create_bits(outHasAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, partW, partH,
                                                reinterpret_cast<uint32_t*>(out), outPitch);
  const bool ok = from && to;
  if (ok) {
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(sw) / w),
                                pixman_double_to_fixed(static_cast<double>(sh) / h));
    pixman_image_set_transform(from, &scale);
    pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);  // edge texels repeat, as the copy clamps
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, partX, partY, 0, 0, 0, 0, partW, partH);
    Modulate(out, outPitch, partW, partH, tint);
  }
  if (from) pixman_image_unref(from);
  if (to) pixman_image_unref(to);
  return ok;
}

bool AllOpaque(const std::vector<uint8_t>& rgba) {
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

// The one colour of an opaque texture whose texels are all alike (a panel's 8x8 white).
std::optional<SDL_Color> UniformColour(const std::vector<uint8_t>& rgba) {
  if (rgba.size() < 4 || rgba[3] != 255) return std::nullopt;
  for (std::size_t i = 4; i < rgba.size(); i += 4)
    if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2] || rgba[i + 3] != 255)
      return std::nullopt;
  return SDL_Color{rgba[0], rgba[1], rgba[2], 255};
}

}  // namespace engine::pixels
