#pragma once
// The renderer's own pixel work on 32-bit ARGB rows, where SDL's per-pixel path costs more: tints,
// a fading layer's straightening and blending, pixman's bilinear stretch, opacity scans.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::pixels {

bool Tinted(SDL_Color c);
// Multiplies the colour of ARGB8888 pixels by `tint` as SDL's copy modulates them, alpha kept.
void Modulate(uint8_t* pixels, int pitch, int w, int h, SDL_Color tint);
// A layer drawn by blending onto transparent pixels holds colour times alpha: back to straight
// colour, with the alpha times `fade`, as a copy blends it.
void Unpremultiply(uint8_t* pixels, int pitch, int w, int h, uint8_t fade);
// Blends `h` rows of a fading group's layer (colour times alpha), faded to `fade`, over 32-bit
// screen pixels with alpha on top, in one pass.
void BlendLayerOver(const uint32_t* layer, std::size_t layerStride, uint8_t* screen, int screenPitch, int w, int h,
                    uint32_t fade);
// Writes the `part` of `source` stretched bilinearly to w x h into `out`, tinted; parts of one
// stretch fit together and equal the whole drawn at once.
bool StretchBilinear(const uint8_t* source, int sourcePitch, int sw, int sh, int w, int h, int partX, int partY,
                     int partW, int partH, SDL_Color tint, uint8_t* out, int outPitch, bool outHasAlpha = true);
bool AllOpaque(const std::vector<uint8_t>& rgba);
// The one colour of an opaque texture whose texels are all alike (a panel's 8x8 white).
std::optional<SDL_Color> UniformColour(const std::vector<uint8_t>& rgba);

}  // namespace engine::pixels
