// A fading group: drawn into a layer at full opacity, then faded and blended once.
#include "engine/render/RendererImpl.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/PixelOps.h"

namespace engine {

using namespace pixels;

// Lets a group overlap itself without its parts showing through one another as it fades.
// BeginGroup and EndGroup put markers around the group's commands in the recording. When the
// recording is drawn, OpenLayer works out the area the group can touch, clears it in an off-screen
// texture and makes that the target; CloseLayer puts the old target back and blends the result
// onto it. OpenLayer reads bounds and hidden, so both must already be filled for the same
// recording. A group that gets no layer just pushes an alpha.
void Renderer::Impl::OpenLayer(const RecordedFrame& recorded, std::size_t at) {
  if (layerDepth++ > 0) return;  // an inner group draws into the outer one as recorded
  layerArea = {};
  for (std::size_t j = at + 1, depth = 0; j < recorded.commands.size(); ++j) {
    const DrawCommand& c = recorded.commands[j];
    if (c.group == 1) ++depth;
    // The end marker met at depth 0 is this group's own. With begin, end, end after the opening
    // marker, depth goes to 1, back to 0, and the second end stops the scan.
    if (c.group == 2 && depth-- == 0) break;
    if (!c.group && !hidden[j]) layerArea = layerArea.Join(bounds[j]);
  }
  layerArea = layerArea.Cut({0, 0, width, height});
  if (region) layerArea = layerArea.Cut(*region);
  layerAlpha = recorded.commands[at].groupAlpha;
  layerOpen = false;
  // From here each early return leaves layerOpen false, so CloseLayer has nothing to blend, while
  // layerDepth still counts the group.
  if (layerArea.Empty()) return;
  if (!MakeLayer()) return;
  layerReturn = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, layer.get()) != 0) return;
  layerOpen = true;
  SDL_RenderSetClipRect(renderer, nullptr);
  const SDL_Rect area{layerArea.x0, layerArea.y0, layerArea.x1 - layerArea.x0, layerArea.y1 - layerArea.y0};
  // Blending must be off for the clear: transparent black blended over old pixels would leave them
  // as they were.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer, &area);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// The texture is kept for later groups, so it can still hold an earlier group's pixels when
// OpenLayer gets it.
bool Renderer::Impl::MakeLayer() {
  if (layer) return true;
  layer.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!layer) Log::Error(fmt::format("Renderer: cannot make a {}x{} layer: {}", width, height, SDL_GetError()));
  return layer != nullptr;
}

// Blends straight into the target's memory. False sends CloseLayer down the texture path; true
// means finished, which includes an empty area and a failed read that was logged.
bool Renderer::Impl::BlendLayerOnSurface(int bandRows) {
  SDL_SetRenderTarget(renderer, layerReturn);
  SDL_Surface* surface = DrawnSurface();
  if (!surface || SDL_MUSTLOCK(surface) ||
      (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888))
    return false;
  const PixelRect area = layerArea.Cut({0, 0, surface->w, surface->h});
  if (area.Empty()) return true;
  const int w = area.x1 - area.x0;
  layerBand.resize(static_cast<std::size_t>(w) * std::min(bandRows, area.y1 - area.y0));
  // With 64 rows to a band, an area 150 rows high goes in bands of 64, 64 and 22.
  for (int y = area.y0; y < area.y1; y += bandRows) {
    const int h = std::min(bandRows, area.y1 - y);
    const SDL_Rect band{area.x0, y, w, h};
    // SDL reads pixels from the current target, so each band switches to the layer and back.
    SDL_SetRenderTarget(renderer, layer.get());
    const bool read = SDL_RenderReadPixels(renderer, &band, SDL_PIXELFORMAT_ARGB8888, layerBand.data(), w * 4) == 0;
    SDL_SetRenderTarget(renderer, layerReturn);
    if (!read) {
      Log::Error(fmt::format("Renderer: cannot fade a group's layer: {}", SDL_GetError()));
      return true;
    }
    SDL_RenderFlush(renderer);  // what was drawn below lands first
    BlendLayerOver(layerBand.data(), static_cast<std::size_t>(w),
                   static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch + area.x0 * 4,
                   surface->pitch, w, h, layerAlpha);
  }
  ++stats.drawCalls;
  return true;
}

void Renderer::Impl::CloseLayer() {
  // An end without a begin is ignored, and an inner end only lowers the count: at depth 2 it
  // becomes 1 and the layer stays open.
  if (layerDepth == 0 || --layerDepth > 0 || !layerOpen) return;
  layerOpen = false;
  // Faded in bands of rows through one small buffer, not a second screen-sized one: each pixel
  // is turned back and blended on its own, so bands show what the whole would.
  constexpr int kBandRows = 64;
  const int w = layerArea.x1 - layerArea.x0;
  if (BlendLayerOnSurface(kBandRows)) return;
  SDL_Texture* faded = PartTexture(w, std::min(kBandRows, layerArea.y1 - layerArea.y0));
  for (int y = layerArea.y0; y < layerArea.y1; y += kBandRows) {
    const int h = std::min(kBandRows, layerArea.y1 - y);
    const SDL_Rect area{layerArea.x0, y, w, h};
    const SDL_Rect part{0, 0, w, h};
    void* out = nullptr;
    int pitch = 0;
    SDL_SetRenderTarget(renderer, layer.get());
    bool read = faded && SDL_LockTexture(faded, &part, &out, &pitch) == 0;
    if (read) {
      read = SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
      // Drawing over transparent black left colours already multiplied by their alpha. The blend
      // below multiplies again, so without this step soft edges would come out too dark.
      if (read) Unpremultiply(static_cast<uint8_t*>(out), pitch, w, h, layerAlpha);
      SDL_UnlockTexture(faded);
    }
    SDL_SetRenderTarget(renderer, layerReturn);
    if (!read) {
      Log::Error(fmt::format("Renderer: cannot fade a group's layer: {}", SDL_GetError()));
      return;
    }
    if (!ApplyClip(std::nullopt)) return;
    SDL_SetTextureColorMod(faded, 255, 255, 255);
    // The group's alpha went into the pixels above; a second fade here would apply it twice.
    SDL_SetTextureAlphaMod(faded, 255);
    SDL_SetTextureBlendMode(faded, SDL_BLENDMODE_BLEND);
    if (SDL_RenderCopy(renderer, faded, &part, &area) != 0)
      Log::Error(fmt::format("Renderer: drawing failed: {}", SDL_GetError()));
  }
  ++stats.drawCalls;
}

void Renderer::BeginGroup(float alpha) {
  Impl& impl = *_impl;
  // A layer needs the pixels on the CPU: software renderers only, and one layer at a time.
  const bool layered = impl.software && impl.layeredGroups == 0 && alpha < 1;
  // Remembers which kind of group this was, so that EndGroup undoes the matching state.
  impl.groupLayered.push_back(layered ? 1 : 0);
  if (!layered) {
    impl.groupAlphas.push_back(Clamp01(alpha));
    return;
  }
  ++impl.layeredGroups;
  DrawCommand marker;
  marker.group = 1;
  marker.groupAlpha = ToByte(alpha);
  marker.firstVertex = impl.recording.vertices.size();
  marker.firstIndex = impl.recording.indices.size();
  impl.recording.commands.push_back(std::move(marker));
}

void Renderer::EndGroup() {
  Impl& impl = *_impl;
  // An EndGroup with no open group does nothing.
  if (impl.groupLayered.empty()) return;
  const bool layered = impl.groupLayered.back() != 0;
  impl.groupLayered.pop_back();
  if (!layered) {
    impl.groupAlphas.pop_back();
    return;
  }
  --impl.layeredGroups;
  DrawCommand marker;
  marker.group = 2;
  marker.firstVertex = impl.recording.vertices.size();
  marker.firstIndex = impl.recording.indices.size();
  impl.recording.commands.push_back(std::move(marker));
}

}  // namespace engine
