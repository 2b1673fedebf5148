// Copies of pictures kept at their on-screen size (tints baked in, a zoomed one's view only), and
// the stretched parts of a picture whose size is changing.
#include "engine/render/RendererImpl.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/PixelOps.h"

namespace engine {

using namespace pixels;

namespace {

// A texture drawn in a tint keeps a tinted copy from this size on (a label, an icon, a slice of a
// panel), even at its own size: SDL modulates and blends per pixel at several times the cost of a
// plain blend.
constexpr int kTintedCopyMinPixels = 16 * 16;

// Rows below which a stretch is not split among threads: a band's work must pay
// for waking a helper (tens of microseconds).
constexpr int kStretchBandRows = 64;

}  // namespace

bool Renderer::Impl::ReadableTexels(CachedTexture& texture, const SDL_Rect& source, const uint8_t*& at, int& pitch) {
  void* pixels = nullptr;
  if (SDL_LockTexture(texture.texture.get(), nullptr, &pixels, &pitch) != 0) return false;
  SDL_UnlockTexture(texture.texture.get());  // a software texture's pixels stay where they are
  at = static_cast<const uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(source.y) * pitch + source.x * 4;
  return true;
}

bool Renderer::Impl::StretchInto(CachedTexture& texture, const SDL_Rect& source, int w, int h, int partX, int partY,
                                 int partW, int partH, SDL_Color tint, SDL_Texture* into, int intoX, int intoY) {
  const uint8_t* texels = nullptr;
  int texelPitch = 0;
  if (!ReadableTexels(texture, source, texels, texelPitch)) return false;
  void* out = nullptr;
  int outPitch = 0;
  const SDL_Rect area{intoX, intoY, partW, partH};
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(into, &format, nullptr, nullptr, nullptr);
  if (SDL_LockTexture(into, &area, &out, &outPitch) != 0) return false;
  std::atomic<bool> ok = true;
  bands.Run(partH, kStretchBandRows, [&](int y0, int y1) {
    const bool band = StretchBilinear(texels, texelPitch, source.w, source.h, w, h, partX, partY + y0, partW, y1 - y0,
                                      tint, static_cast<uint8_t*>(out) + static_cast<std::ptrdiff_t>(y0) * outPitch,
                                      outPitch, format != SDL_PIXELFORMAT_RGB888);
    if (!band) ok = false;
  });
  SDL_UnlockTexture(into);
  return ok.load();
}

bool Renderer::Impl::TintInto(CachedTexture& texture, const SDL_Rect& source, SDL_Color tint, SDL_Texture* into) {
  const uint8_t* texels = nullptr;
  int texelPitch = 0;
  if (!ReadableTexels(texture, source, texels, texelPitch)) return false;
  void* out = nullptr;
  int outPitch = 0;
  if (SDL_LockTexture(into, nullptr, &out, &outPitch) != 0) return false;
  auto* rows = static_cast<uint8_t*>(out);
  for (int y = 0; y < source.h; ++y)
    std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * outPitch, texels + static_cast<std::ptrdiff_t>(y) * texelPitch,
                static_cast<std::size_t>(source.w) * 4);
  Modulate(rows, outPitch, source.w, source.h, tint);
  SDL_UnlockTexture(into);
  return true;
}

bool Renderer::Impl::KeepsCopy(const SDL_Rect& source, const SDL_FRect& destination, SDL_Color tint, bool opaque) const {
  // SDL's software renderer draws copies at the truncated size, so this copy is what it would stretch to.
  const int w = static_cast<int>(destination.w), h = static_cast<int>(destination.h);
  if (!software || w <= 0 || h <= 0 || w > 2 * width || h > 2 * height) return false;
  if (WorthAScaledCopy(source, w, h)) return true;
  const bool oneToOne = w == source.w && h == source.h;
  return Tinted(tint) && (oneToOne || opaque) && w * h >= kTintedCopyMinPixels;
}

bool Renderer::Impl::Bilinear(const SDL_Rect& source, const SDL_FRect& destination, bool lone) const {
  return software && lone && WorthAScaledCopy(source, static_cast<int>(destination.w), static_cast<int>(destination.h));
}

Uint32 Renderer::Impl::PictureFormat(bool bilinear, bool opaque, Uint8 alpha) const {
  return bilinear && opaque && alpha == 255 ? screenFormat : SDL_PIXELFORMAT_ARGB8888;
}

ScaledCopy* Renderer::Impl::FindScaled(CachedTexture& texture, const SDL_Rect& source, const SDL_FRect& destination,
                                       SDL_Color tint, bool bilinear, Uint32 format) {
  const int w = static_cast<int>(destination.w), h = static_cast<int>(destination.h);
  for (ScaledCopy& copy : texture.scaled) {
    if (copy.width == w && copy.height == h && copy.source.x == source.x && copy.source.y == source.y &&
        copy.source.w == source.w && copy.source.h == source.h && copy.tint.r == tint.r && copy.tint.g == tint.g &&
        copy.tint.b == tint.b && copy.bilinear == bilinear && copy.format == format)
      return &copy;
  }
  return nullptr;
}

PixelRect Renderer::Impl::ShownPart(const SDL_FRect& destination, int w, int h, const std::optional<Rect>& clip) const {
  const int x = static_cast<int>(std::floor(destination.x)), y = static_cast<int>(std::floor(destination.y));
  if (static_cast<float>(x) != destination.x || static_cast<float>(y) != destination.y) return {0, 0, w, h};
  const PixelRect shown = PixelRect{x, y, x + w, y + h}.Cut(ClipPixels(clip));
  if (shown.Empty()) return {};
  return {shown.x0 - x, shown.y0 - y, shown.x1 - x, shown.y1 - y};
}

SDL_Rect Renderer::Impl::HeldPart(const PixelRect& shown, int w, int h) {
  const int sw = shown.x1 - shown.x0, sh = shown.y1 - shown.y0;
  const int hw = std::min(w, sw + sw / 4), hh = std::min(h, sh + sh / 4);
  if (shown.Empty() || 3LL * hw * hh > 2LL * w * h) return {0, 0, w, h};
  return PlacedAround(shown, hw, hh, w, h);
}

SDL_Rect Renderer::Impl::PlacedAround(const PixelRect& shown, int hw, int hh, int w, int h) {
  const int x = std::clamp(shown.x0 - (hw - (shown.x1 - shown.x0)) / 2, 0, w - hw);
  const int y = std::clamp(shown.y0 - (hh - (shown.y1 - shown.y0)) / 2, 0, h - hh);
  return {x, y, hw, hh};
}

bool Renderer::Impl::Holds(const SDL_Rect& held, const PixelRect& shown) {
  return shown.Empty() || shown.Inside({held.x, held.y, held.x + held.w, held.y + held.h});
}

bool Renderer::Impl::MoveHeld(CachedTexture& texture, const ScaledCopy& copy, const SDL_Rect& next) {
  const SDL_Rect& old = copy.held;
  const PixelRect from{old.x, old.y, old.x + old.w, old.y + old.h}, to{next.x, next.y, next.x + next.w, next.y + next.h};
  const PixelRect kept = from.Cut(to);
  auto stretch = [&](const PixelRect& part) {
    return part.Empty() || StretchInto(texture, copy.source, copy.width, copy.height, part.x0, part.y0,
                                       part.x1 - part.x0, part.y1 - part.y0, copy.tint, copy.texture.get(),
                                       part.x0 - to.x0, part.y0 - to.y0);
  };
  if (kept.Empty()) return stretch(to);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(copy.texture.get(), nullptr, &pixels, &pitch) != 0) return false;
  auto* base = static_cast<uint8_t*>(pixels);
  const std::size_t bytes = static_cast<std::size_t>(kept.x1 - kept.x0) * 4;
  auto move = [&](int y) {
    std::memmove(base + static_cast<std::ptrdiff_t>(y - to.y0) * pitch + (kept.x0 - to.x0) * 4,
                 base + static_cast<std::ptrdiff_t>(y - from.y0) * pitch + (kept.x0 - from.x0) * 4, bytes);
  };
  // Rows moving down go from the bottom up, so that none is overwritten before it has moved.
  if (to.y0 < from.y0) {
    for (int y = kept.y1 - 1; y >= kept.y0; --y) move(y);
  } else {
    for (int y = kept.y0; y < kept.y1; ++y) move(y);
  }
  SDL_UnlockTexture(copy.texture.get());
  // What is new: the rows above and below the kept ones, and the ends of the kept rows.
  return stretch({to.x0, to.y0, to.x1, kept.y0}) && stretch({to.x0, kept.y1, to.x1, to.y1}) &&
         stretch({to.x0, kept.y0, kept.x0, kept.y1}) && stretch({kept.x1, kept.y0, to.x1, kept.y1});
}

const ScaledCopy* Renderer::Impl::ScaledFor(CachedTexture& texture, const SDL_Rect& source,
                                            const SDL_FRect& destination, SDL_Color tint, bool bilinear, bool opaque,
                                            const std::optional<Rect>& clip) {
  if (!KeepsCopy(source, destination, tint, opaque)) return nullptr;
  const int w = static_cast<int>(destination.w), h = static_cast<int>(destination.h);
  // At its own size the copy is the texels tinted: made on the CPU at once (a row's new label
  // would otherwise pay SDL's per-pixel tint on its first frame and a target switch on its second).
  const bool oneToOne = !bilinear && software && w == source.w && h == source.h;
  const Uint32 format = PictureFormat(bilinear, opaque, tint.a);
  ScaledCopy* found = FindScaled(texture, source, destination, tint, bilinear, format);
  if (!found) {
    // A size seen once may be a step of an animation: stretch this frame, keep it if it stays.
    texture.scaled.push_back({source, {tint.r, tint.g, tint.b, 255}, bilinear, format, w, h, {0, 0, w, h}, frame,
                              frame, 0, nullptr});
    if (!oneToOne) return nullptr;
    found = &texture.scaled.back();
  }
  found->lastUsed = frame;
  const PixelRect shown = bilinear ? ShownPart(destination, w, h, clip) : PixelRect{0, 0, w, h};
  if (found->texture && !Holds(found->held, shown)) {
    // Panned out of the part held: stretched anew around the view, once a frame at most (the
    // two pictures of a board share a copy; should their views part, the second one draws its part).
    if (found->lastMoved == frame) return nullptr;
    if (shown.x1 - shown.x0 > found->held.w || shown.y1 - shown.y0 > found->held.h) {
      found->texture.reset();  // the view grew: a bigger part is made below
    } else {
      const SDL_Rect held = PlacedAround(shown, found->held.w, found->held.h, w, h);
      found->lastMoved = frame;
      if (!MoveHeld(texture, *found, held)) {
        Log::Error(fmt::format("Renderer: cannot keep a {}x{} copy: {}", w, h, SDL_GetError()));
        found->texture.reset();
        found->firstWanted = frame;
        return nullptr;
      }
      found->held = held;
      return found;
    }
  }
  if (!found->texture && (found->firstWanted < frame || oneToOne)) {
    if (shown.Empty()) return nullptr;  // nothing of it shows (yet)
    // A size that stays ends the steps drawn through part buffers: those this frame does not use
    // go before the copy takes its memory.
    if (bilinear) std::erase_if(parts, [&](const PartBuffer& part) { return part.usedInFrame != frame; });
    found->held = bilinear ? HeldPart(shown, w, h) : SDL_Rect{0, 0, w, h};
    found->lastMoved = frame;
    const SDL_Rect& held = found->held;
    found->texture.reset(SDL_CreateTexture(renderer, format,
                                           bilinear || oneToOne ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET,
                                           held.w, held.h));
    if (!found->texture) return nullptr;
    bool made = false;
    if (bilinear) {
      made = StretchInto(texture, source, w, h, held.x, held.y, held.w, held.h, tint, found->texture.get());
    } else if (oneToOne) {
      made = TintInto(texture, source, tint, found->texture.get());
    } else {
      SDL_Texture* previous = SDL_GetRenderTarget(renderer);
      SDL_Texture* sdl = texture.texture.get();
      // A per-pixel colour modulation every frame costs more than the stretch: done once here.
      SDL_SetTextureColorMod(sdl, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(sdl, 255);
      SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_NONE);
      made = SDL_SetRenderTarget(renderer, found->texture.get()) == 0 &&
             SDL_RenderCopy(renderer, sdl, &source, nullptr) == 0;
      SDL_SetRenderTarget(renderer, previous);
    }
    if (!made) {
      Log::Error(fmt::format("Renderer: cannot keep a {}x{} copy: {}", w, h, SDL_GetError()));
      found->texture.reset();
      found->firstWanted = frame;
      return nullptr;
    }
    SDL_SetTextureBlendMode(found->texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(found->texture.get(), SDL_ScaleModeNearest);
  }
  return found->texture ? found : nullptr;
}

SDL_Texture* Renderer::Impl::PartTexture(int w, int h, Uint32 format) {
  // The smallest free buffer of this layout that holds w x h, else one of this layout to grow:
  // buffers of two layouts never grow each other.
  PartBuffer* fitting = nullptr;
  PartBuffer* growable = nullptr;
  for (PartBuffer& part : parts) {
    if (part.usedInFrame == frame || part.format != format) continue;
    if (part.width >= w && part.height >= h) {
      if (!fitting || part.width * part.height < fitting->width * fitting->height) fitting = &part;
    } else if (!growable) {
      growable = &part;
    }
  }
  PartBuffer& part = fitting ? *fitting : growable ? *growable : parts.emplace_back();
  if (!part.texture || part.width < w || part.height < h) {
    part.width = std::max(part.width, w);
    part.height = std::max(part.height, h);
    part.format = format;
    part.texture.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, part.width, part.height));
    if (!part.texture) {
      part = {};
      return nullptr;
    }
  }
  part.usedInFrame = frame;
  return part.texture.get();
}

bool Renderer::Impl::StretchVisiblePart(CachedTexture& texture, const CopyQuad& quad, const std::optional<Rect>& clip) {
  const int w = static_cast<int>(quad.destination.w), h = static_cast<int>(quad.destination.h);
  if (!software || quad.flip != SDL_FLIP_NONE || !WorthAScaledCopy(quad.source, w, h)) return false;
  const int x = static_cast<int>(std::floor(quad.destination.x)), y = static_cast<int>(std::floor(quad.destination.y));
  if (static_cast<float>(x) != quad.destination.x || static_cast<float>(y) != quad.destination.y) return false;
  // In the stretched picture's own pixels: the two pictures of a board zoom and pan together,
  // so the second one's part is often the first one's, stretched already.
  const PixelRect wanted = ShownPart(quad.destination, w, h, clip);
  if (wanted.Empty()) return true;
  const PixelRect part{wanted.x0 + x, wanted.y0 + y, wanted.x1 + x, wanted.y1 + y};
  const int pw = part.x1 - part.x0, ph = part.y1 - part.y0;
  SDL_Texture* into = nullptr;
  SDL_Rect from{0, 0, pw, ph};
  const Uint32 format = PictureFormat(true, texture.opaque, quad.color.a);
  for (const StretchedPart& made : stretched) {
    if (made.texture == &texture && made.width == w && made.height == h && made.source.x == quad.source.x &&
        made.source.y == quad.source.y && made.source.w == quad.source.w && made.source.h == quad.source.h &&
        made.tint.r == quad.color.r && made.tint.g == quad.color.g && made.tint.b == quad.color.b &&
        made.format == format && wanted.Inside(made.area)) {
      into = made.into;
      from.x = wanted.x0 - made.area.x0;
      from.y = wanted.y0 - made.area.y0;
      break;
    }
  }
  if (!into) {
    into = PartTexture(pw, ph, format);
    if (!into || !StretchInto(texture, quad.source, w, h, wanted.x0, wanted.y0, pw, ph, quad.color, into)) return false;
    stretched.push_back({&texture, quad.source, w, h, quad.color, format, wanted, into});
  }
  if (!ApplyClip(clip)) return true;
  SDL_SetTextureColorMod(into, 255, 255, 255);
  SDL_SetTextureAlphaMod(into, quad.color.a);
  SDL_SetTextureBlendMode(into, texture.opaque && quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_Rect to{part.x0, part.y0, pw, ph};
  if (SDL_RenderCopy(renderer, into, &from, &to) != 0)
    Log::Error(fmt::format("Renderer: drawing failed: {}", SDL_GetError()));
  return true;
}

CachedTexture::Region Renderer::Impl::RegionOf(CachedTexture& texture, const SDL_Rect& source) {
  if (texture.opaque || texture.uniform) return {source, texture.opaque, texture.uniform};
  for (const CachedTexture::Region& region : texture.regions)
    if (region.source.x == source.x && region.source.y == source.y && region.source.w == source.w &&
        region.source.h == source.h)
      return region;
  CachedTexture::Region region{source, false, std::nullopt};
  constexpr std::size_t kRegions = 16;
  const uint8_t* texels = nullptr;
  int pitch = 0;
  if (!software || texture.regions.size() >= kRegions || !ReadableTexels(texture, source, texels, pitch)) return region;
  const uint32_t first = *reinterpret_cast<const uint32_t*>(texels);
  bool opaque = true, uniform = true;
  for (int y = 0; y < source.h && opaque; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(texels + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < source.w; ++x) {
      opaque = opaque && (row[x] >> 24) == 0xff;
      uniform = uniform && row[x] == first;
    }
  }
  region.opaque = opaque;
  if (opaque && uniform)
    region.uniform = SDL_Color{static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8), static_cast<Uint8>(first), 255};
  texture.regions.push_back(region);
  return region;
}

}  // namespace engine
