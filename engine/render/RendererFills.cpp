// Translucent fills blended through per-colour tables learnt from SDL's own fill, in row bands.
#include "engine/render/RendererImpl.h"

namespace engine {

// Blends translucent fills by looking up each byte of a pixel in a table of 256 results, so no
// per-pixel division is needed. A fill is cut to the surface and the clip, its table is fetched by
// pixel layout and colour, and bands of rows are blended through it. A missing table is learnt
// from a small SDL fill and cached even when it proves unusable, so a failed colour is not probed
// again while it stays cached. Adding a table may move the others, so a returned pointer holds
// only until the next one is added.
const Renderer::Impl::BlendTable* Renderer::Impl::BlendTableFor(Uint32 format, SDL_Color colour, bool make) {
  for (const BlendTable& table : blendTables)
    if (table.format == format && table.colour.r == colour.r && table.colour.g == colour.g &&
        table.colour.b == colour.b && table.colour.a == colour.a)
      return &table;
  if (!make) return nullptr;
  constexpr std::size_t kTables = 32;  // a fade's steps come and go
  // The table made first goes, however recently it was used.
  if (blendTables.size() >= kTables) blendTables.erase(blendTables.begin());
  BlendTable& table = blendTables.emplace_back();
  table.format = format;
  table.colour = colour;
  SdlPtr<SDL_Surface> probe(SDL_CreateRGBSurfaceWithFormat(0, 256, 2, 32, format));
  if (!probe || probe->format->BytesPerPixel != 4 || SDL_MUSTLOCK(probe.get())) return &table;
  auto row = [&](int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(probe->pixels) + static_cast<std::ptrdiff_t>(y) * probe->pitch);
  };
  // Gives the four bytes of a pixel different levels, so a blend where one byte affects another
  // shows up: k = 1 gives 1, 10, 18 and 254 from the lowest byte up.
  auto mixed = [](uint32_t k) {
    return k | ((k * 7 + 3) & 0xff) << 8 | ((k * 13 + 5) & 0xff) << 16 | (255 - k) << 24;
  };
  for (uint32_t k = 0; k < 256; ++k) {
    // Level k in all four bytes lets one fill teach all four tables: 5 becomes 0x05050505.
    row(0)[k] = k * 0x01010101u;
    row(1)[k] = mixed(k);
  }
  SdlPtr<SDL_Renderer> blender(SDL_CreateSoftwareRenderer(probe.get()));
  if (!blender) return &table;
  SDL_SetRenderDrawBlendMode(blender.get(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(blender.get(), colour.r, colour.g, colour.b, colour.a);
  if (SDL_RenderFillRect(blender.get(), nullptr) != 0) return &table;
  SDL_RenderFlush(blender.get());
  // Results stay at their byte's place in the pixel, so four lookups are joined by OR without
  // shifting.
  for (uint32_t k = 0; k < 256; ++k)
    for (int byte = 0; byte < 4; ++byte) table.bytes[byte * 256 + k] = row(0)[k] & (0xffu << (8 * byte));
  bool exact = true;
  for (uint32_t k = 0; k < 256 && exact; ++k) {
    const uint32_t in = mixed(k);
    exact = (table.bytes[in & 0xff] | table.bytes[256 + ((in >> 8) & 0xff)] | table.bytes[512 + ((in >> 16) & 0xff)] |
             table.bytes[768 + (in >> 24)]) == row(1)[k];
  }
  table.exact = exact;
  table.arithmetic = exact;
  for (int byte = 0; byte < 4 && table.arithmetic; ++byte) {
    const uint32_t offset = table.bytes[byte * 256] >> (8 * byte);
    bool found = false;
    // Scale 0 fits a byte that comes out the same for every level.
    for (uint32_t scale : {255u - colour.a, 0u}) {
      found = true;
      for (uint32_t k = 0; k < 256 && found; ++k) {
        const uint32_t x = k * scale;
        // Divides by 255 without a division: alpha 128 gives scale 127, so level 255 gives x =
        // 32385 and (32385 + 1 + 126) >> 8 = 127.
        found = ((x + 1 + (x >> 8)) >> 8) + offset == table.bytes[byte * 256 + k] >> (8 * byte);
      }
      if (found) {
        table.scale[byte] = static_cast<uint16_t>(scale);
        table.offset[byte] = static_cast<uint16_t>(offset);
        break;
      }
    }
    table.arithmetic = found;
  }
  return &table;
}

// False is returned before any pixel is written, so SDL can still draw the whole fill.
bool Renderer::Impl::BlendFill(const SDL_FRect& destination, SDL_Color colour) {
  SDL_Surface* surface = DrawnSurface();
  if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
  // Whole pixels as SDL's software renderer takes them, cut to its clip.
  const int x = static_cast<int>(destination.x), y = static_cast<int>(destination.y);
  // A side under one pixel still paints one: x 10.7 with width 0.4 covers column 10.
  PixelRect rect{x, y, x + std::max(static_cast<int>(destination.w), 1), y + std::max(static_cast<int>(destination.h), 1)};
  rect = rect.Cut({0, 0, surface->w, surface->h});
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    rect = rect.Cut({clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
  }
  // Learning a colour's table costs about what SDL spends on a small fill: worth it for big ones
  // (a fade's steps each bring a new colour).
  constexpr long long kLearnPixels = 64 * 64;
  const BlendTable* found = BlendTableFor(surface->format->format, colour, rect.Area() >= kLearnPixels);
  if (!found || !found->exact) return false;
  const BlendTable& table = *found;
  if (rect.Empty()) return true;
  SDL_RenderFlush(renderer);  // what was drawn before lands first
  bands.Run(rect.y1 - rect.y0, kBlendBandRows, [&](int b0, int b1) {
    for (int row = rect.y0 + b0; row < rect.y0 + b1; ++row)
      BlendRow(SurfaceRow(surface, row), rect.x0, rect.x1, table);
  });
  return true;
}

}  // namespace engine
