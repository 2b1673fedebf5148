/*
 * Records meshes as draw commands during a frame and turns them into pixels through SDL when the
 * frame ends. The Draw calls build a mesh and pass it to DrawMesh, which appends to the recording
 * that BeginFrame emptied. EndFrame compares this recording with the frame last shown and, if they
 * differ, has Rasterise replay it, whole or inside damaged rectangles. Execute sends a command
 * down as rectangle copies where AsCopies accepts it, and otherwise mostly as triangles.
 * FinishFrame presents what changed and prunes the texture cache. Renderer, target, clip and cache
 * are state that these steps share in Impl.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/render/PixelOps.h"
#include "engine/render/RendererImpl.h"

namespace engine {

using namespace pixels;

namespace {

// Where a screen of `screen` pixels lands in a window of `window` pixels: centred, scaled to fit.
void LetterboxViewport(Vector2 window, Vector2 screen, float& x, float& y, float& scale) {
  // The identity mapping is set first, so a caller that divides by `scale` never divides by zero
  // when a size is empty.
  x = y = 0;
  scale = 1;
  if (window.x <= 0 || window.y <= 0 || screen.x <= 0 || screen.y <= 0) return;
  // The tighter axis decides. A 400x600 screen in an 800x600 window gives min(2, 1) = 1, so x =
  // (800 - 400) / 2 = 200 and y = 0: bars at the left and right.
  scale = std::min(window.x / screen.x, window.y / screen.y);
  x = (window.x - screen.x * scale) / 2;
  y = (window.y - screen.y * scale) / 2;
}

// Create refuses a longer side before anything is allocated. At the limit a row takes 65536 bytes
// and a whole 32-bit screen 1 GiB, which still fits an int.
constexpr int kMaxScreenSide = 16384;

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Rasterised frames a part buffer is kept without being used (a second at 60 frames a second).
constexpr uint64_t kPartFramesKept = 60;

// Rounds the corners of a mesh made only of upright quads to whole target pixels. SDL's
// software renderer draws such quads as rectangle copies too, truncating fractional edges, so
// neighbouring quads (a nine-slice's cap and centre cut at partial texels) would part by a pixel.
// A lone quad stretching a texture enough for a kept copy keeps its rounded size instead,
// wherever it lands: with both edges rounded, a picture panned by fractions of a pixel changes
// size by one from frame to frame, and every size is a stretch of its own. It has no neighbour to meet.
void SnapUprightQuads(SDL_Vertex* vertices, const int* indices, std::size_t count, int textureWidth,
                      int textureHeight) {
  // Two triangles take six indices, so any other count cannot be a list of quads and the mesh
  // stays as it is.
  if (count == 0 || count % 6 != 0) return;
  constexpr float kPixel = 1e-3f;
  // An untextured mesh arrives with width 0 and goes straight to the edge rounding further down.
  if (count == 6 && textureWidth > 0) {
    int corner[4];
    if (!QuadCorners(indices, 0, corner)) return;
    SDL_Vertex* v[4] = {&vertices[corner[0]], &vertices[corner[1]], &vertices[corner[2]], &vertices[corner[3]]};
    float x0 = v[0]->position.x, x1 = x0, y0 = v[0]->position.y, y1 = y0, u0 = v[0]->tex_coord.x, u1 = u0,
          t0 = v[0]->tex_coord.y, t1 = t0;
    // The extents are gathered over all four corners, because the quad may be mirrored or start at
    // any corner.
    for (const SDL_Vertex* q : v) {
      x0 = std::min(x0, q->position.x);
      x1 = std::max(x1, q->position.x);
      y0 = std::min(y0, q->position.y);
      y1 = std::max(y1, q->position.y);
      u0 = std::min(u0, q->tex_coord.x);
      u1 = std::max(u1, q->tex_coord.x);
      t0 = std::min(t0, q->tex_coord.y);
      t1 = std::max(t1, q->tex_coord.y);
    }
    // The texels the quad shows, from normalised coordinates: u from 0.25 to 0.75 on a 256 wide
    // texture is 128 texels.
    const SDL_Rect source{0, 0, static_cast<int>(std::lround((u1 - u0) * static_cast<float>(textureWidth))),
                          static_cast<int>(std::lround((t1 - t0) * static_cast<float>(textureHeight)))};
    // The extent is rounded, not the edges. A quad from 10.4 to 110.8 is 100 wide here, where
    // rounded edges (10 and 111) would make it 101; moved by 0.2 it is still 100.
    const float w = std::round(x1 - x0), h = std::round(y1 - y0);
    // When the stretch is not worth a kept copy, control falls through to the rounding of single
    // edges.
    if (WorthAScaledCopy(source, static_cast<int>(w), static_cast<int>(h))) {
      const float left = std::round(x0), top = std::round(y0);
      // The corners are checked in a pass of their own, so a rotated quad is left before any
      // vertex has moved.
      for (const SDL_Vertex* q : v)
        if (!(Near(q->position.x, x0, kPixel) || Near(q->position.x, x1, kPixel)) ||
            !(Near(q->position.y, y0, kPixel) || Near(q->position.y, y1, kPixel)))
          return;  // rotated or skewed
      // The comparisons use the saved extents, so moving one vertex does not disturb the test of
      // the next. The far edges come from the rounded size, not from rounding their own position.
      for (SDL_Vertex* q : v) {
        q->position.x = Near(q->position.x, x1, kPixel) ? left + w : left;
        q->position.y = Near(q->position.y, y1, kPixel) ? top + h : top;
      }
      return;
    }
  }
  // This pass changes nothing. One rotated or malformed quad leaves the whole mesh unrounded, so
  // neighbours never end up half snapped.
  for (std::size_t at = 0; at < count; at += 6) {
    int corner[4];
    if (!QuadCorners(indices, at, corner)) return;
    float x0 = vertices[corner[0]].position.x, x1 = x0, y0 = vertices[corner[0]].position.y, y1 = y0;
    for (int c : corner) {
      x0 = std::min(x0, vertices[c].position.x);
      x1 = std::max(x1, vertices[c].position.x);
      y0 = std::min(y0, vertices[c].position.y);
      y1 = std::max(y1, vertices[c].position.y);
    }
    for (int c : corner) {
      const SDL_FPoint& p = vertices[c].position;
      if (!(Near(p.x, x0, kPixel) || Near(p.x, x1, kPixel)) || !(Near(p.y, y0, kPixel) || Near(p.y, y1, kPixel)))
        return;  // rotated or skewed: left to the rasteriser as it is
    }
  }
  // Walking the indices visits shared vertices more than once, which does no harm: rounding a
  // whole number gives the same number.
  for (std::size_t at = 0; at < count; ++at) {
    SDL_FPoint& p = vertices[indices[at]].position;
    p.x = std::round(p.x);
    p.y = std::round(p.y);
  }
}

// A GPU that OpenGL could drive: a kernel render node or NVIDIA's device.
bool HasGpuDevice() {
  // With an error code the iterator starts out at its end when /dev/dri is missing, rather than
  // throwing, and the NVIDIA check still runs.
  std::error_code error;
  // Render nodes carry a number, as in renderD128, so the prefix is matched; the card nodes beside
  // them do not count.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidiactl", error);
}

// Mesa's CPU rasterisers, as their GL_RENDERER strings name them.
bool IsSoftwareRasteriser(std::string glRenderer) {
  // The string was taken by value, so it can be lowered in place. The cast matters: tolower is
  // undefined for negative char values.
  for (char& c : glRenderer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A substring is enough, since the driver's string goes on with details such as its vector
  // width.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

// Builds SDL's software renderer over memory that `surfacePixels` owns. The surface borrows that
// block without copying it, so the block has to outlive both the surface and the renderer.
bool Renderer::Impl::CreateOffscreen() {
  // SDL would zero a surface of its own page by page; calloc'd pages are mapped when first drawn
  // on, so a run that never draws pays nothing for its screen.
  const std::size_t pitch = static_cast<std::size_t>(width) * 4;
  // Zeroed pages also mean that the screen starts out as transparent black.
  surfacePixels.reset(std::calloc(pitch * static_cast<std::size_t>(height), 1));
  // SDL did not make this allocation, so the failure is put into SDL's error state, where the
  // message below picks it up.
  if (!surfacePixels)
    SDL_OutOfMemory();
  else
    surfaceHandle.reset(SDL_CreateRGBSurfaceWithFormatFrom(surfacePixels.get(), width, height, 32,
                                                           static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888));
  // Catches both failures, the allocation and the surface, since the handle stays empty either
  // way.
  if (!surfaceHandle) {
    Log::Error(fmt::format("Renderer: cannot create a {}x{} offscreen surface: {}", width, height, SDL_GetError()));
    return false;
  }
  rendererHandle.reset(SDL_CreateSoftwareRenderer(surfaceHandle.get()));
  renderer = rendererHandle.get();
  if (!renderer) {
    Log::Error(fmt::format("Renderer: cannot create the software renderer: {}", SDL_GetError()));
    return false;
  }
  return true;
}

// Brings up video, window, renderer and screen target in that order, each needing the one before.
// A failure is logged where it happens, and Create then drops the whole Impl.
bool Renderer::Impl::CreateWindowed() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(fmt::format("Renderer: cannot start SDL video: {}", SDL_GetError()));
    return false;
  }
  // Set before any later step can fail, so the flag is right on each return below.
  video.started = true;
  // Without a display SDL falls back to a driver that shows nothing: a window there would run
  // unseen until killed. Only an explicit SDL_VIDEODRIVER asks for that.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A variable that is set but empty counts as not set.
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(chosen && *chosen)) {
    Log::Error(fmt::format("Renderer: no display to open a window on (SDL fell back to its '{}' video driver)", driver));
    return false;
  }
  // Portrait screens are taller than most desktops: scale the window down to fit, keeping the aspect.
  double scale = 1.0;
  SDL_Rect usable;
  // If the display cannot be measured, the window keeps the full screen size.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // A 1080x1920 screen on a 1920x1040 desktop gets min(1, 1.69, 0.498): a window of 538x957. The
    // factors below 1 leave room around the window, and the 1.0 keeps small screens from being
    // enlarged.
    scale = std::min({1.0, 0.95 * usable.w / width, 0.92 * usable.h / height});
  }
  // The lower bound keeps a very narrow screen from rounding to a window side of 0.
  int ww = std::max(1, static_cast<int>(std::lround(width * scale)));
  int wh = std::max(1, static_cast<int>(std::lround(height * scale)));
  windowHandle.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN));
  window = windowHandle.get();
  if (!window) {
    Log::Error(fmt::format("Renderer: cannot create a {}x{} window: {}", ww, wh, SDL_GetError()));
    return false;
  }
  if (!CreateWindowRenderer()) return false;
  return MakeTarget();
}

// Creates the screen-sized texture that frames are drawn into when they do not go straight to the
// window, and leaves it selected as the render target. ChooseDirect calls this again after it has
// let the texture go.
bool Renderer::Impl::MakeTarget() {
  targetHandle.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  target = targetHandle.get();
  if (!target || SDL_SetRenderTarget(renderer, target) != 0) {
    Log::Error(fmt::format("Renderer: cannot create the {}x{} screen target: {}", width, height, SDL_GetError()));
    return false;
  }
  // Present stretches this texture to the window, whose size seldom equals the screen's.
  SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
  // The screen replaces the window's pixels: blending it over the cleared window would cost a
  // per-pixel pass for the same picture.
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
  return true;
}

// Tries an accelerated renderer first and falls back to SDL's software one, noting the reason in
// `choice` for the line Create logs. An SDL render driver hint overrides the whole search.
bool Renderer::Impl::CreateWindowRenderer() {
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forced && *forced) {
    // The hint has to be in place before the renderer is created, as in the fallback below.
    if (std::string_view(forced) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    rendererHandle.reset(SDL_CreateRenderer(window, -1, flags));
    // A second attempt without the accelerated and vsync flags, for a driver that offers neither.
    if (!rendererHandle) rendererHandle.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
    choice = fmt::format("SDL_RENDER_DRIVER={} asks for it", forced);
  } else {
    // Each branch that turns acceleration down leaves `rendererHandle` empty, and that is what
    // triggers the software fallback after the chain.
    if (!HasGpuDevice()) {
      // Probing would load the CPU rasteriser (tens of MiB) only to turn it down.
      choice = "no GPU device, so OpenGL would be rasterised on the CPU";
    } else if (rendererHandle.reset(SDL_CreateRenderer(window, -1, flags)); !rendererHandle) {
      // `rendererHandle.reset` in the condition has just failed, so SDL's error still describes
      // that attempt.
      choice = fmt::format("no accelerated renderer ({})", SDL_GetError());
    } else if (const std::string gl = OpenGlRenderer(rendererHandle.get()); IsSoftwareRasteriser(gl)) {
      // The rejected renderer must be gone before the next one is made, because SDL allows a
      // window a single renderer.
      rendererHandle.reset();
      choice = fmt::format("OpenGL is rasterised on the CPU ({})", gl);
    } else {
      // An empty name means the driver is not OpenGL or would not tell; it is then taken at its
      // word as accelerated.
      choice = gl.empty() ? "accelerated" : fmt::format("accelerated ({})", gl);
    }
    if (!rendererHandle) {
      // The window's own framebuffer, not a GL texture streamed every present.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      rendererHandle.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
  }
  renderer = rendererHandle.get();
  if (!renderer) {
    Log::Error(fmt::format("Renderer: cannot create a renderer for the window: {}", SDL_GetError()));
    return false;
  }
  return true;
}

// Asks the driver behind a candidate for its renderer name. The result is empty when the candidate
// is not an OpenGL renderer, no context is current or the entry point cannot be found, and the
// caller takes empty as "not a CPU rasteriser".
std::string Renderer::Impl::OpenGlRenderer(SDL_Renderer* candidate) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(candidate, &info) != 0 || !info.name) return {};
  const std::string name = info.name;
  // The prefix covers SDL's OpenGL ES drivers too, such as opengles2. The context check matters
  // because glGetString needs a current context.
  if (name.rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  // Looked up at run time, so this code needs no link to an OpenGL library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  // Copied into a string, so no pointer into the driver's memory outlives this call.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string{};
}

// The letterbox in window coordinates, not output pixels; Present does that further step.
// Offscreen there is no window, and the identity makes window and screen points differ in the
// direction of y alone.
void Renderer::Impl::Viewport(float& x, float& y, float& scale) const {
  x = y = 0;
  scale = 1;
  if (!window) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  LetterboxViewport({static_cast<float>(ww), static_cast<float>(wh)},
                    {static_cast<float>(width), static_cast<float>(height)}, x, y, scale);
}

// Returns the cache entry with the texture's current pixels, or null when there is nothing to draw
// or SDL refuses. The pointer goes into the map, so it must not be kept past a Collect, which may
// erase the entry.
CachedTexture* Renderer::Impl::Upload(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
  // Creates an empty entry on first sight; the steps below tell it from a filled one by its null
  // SDL texture.
  CachedTexture& entry = textures[texture.get()];
  // A new texture at the address of a dead one is not the cached one.
  if (entry.texture && entry.owner.lock() != texture) entry = {};
  // The usual path: same object, same version, no pixels moved.
  if (entry.texture && entry.version == texture->Version()) return &entry;
  // New pixels of the same size are written into the existing SDL texture; a new size needs a new
  // one.
  if (entry.texture && (entry.width != texture->Width() || entry.height != texture->Height())) entry.texture.reset();
  if (!entry.texture) {
    // The target's own layout, so copies blit without a per-pixel format conversion.
    // Streaming in software: the bilinear scaler reads the pixels where SDL keeps them.
    entry.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                          texture->Width(), texture->Height()));
    if (!entry.texture) {
      Log::Error(fmt::format("Renderer: cannot create a {}x{} texture for '{}': {}", texture->Width(),
                             texture->Height(), texture->Name(), SDL_GetError()));
      // Removes the entry that the lookup created. `entry` dangles from here on, so nothing may
      // touch it before the return.
      textures.erase(texture.get());
      return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
  }
  entry.scaled.clear();  // made from the old pixels
  // The facts remembered about parts of the texture, such as opaque or one colour, describe the
  // old pixels as well.
  entry.regions.clear();
  const int pitch = texture->Width() * 4;
  // Taken only if the buffer holds exactly one word per pixel, as the update reads width times
  // height of them. Otherwise the texture's RGBA bytes are converted below.
  if (const std::unique_ptr<Texture::ScreenPixels> ready = texture->TakeScreenPixels();
      ready && ready->argb.size() == static_cast<std::size_t>(texture->Width()) * texture->Height()) {
    // Converted and scanned where it was decoded: the upload is one copy.
    SDL_UpdateTexture(entry.texture.get(), nullptr, ready->argb.data(), pitch);
    entry.opaque = ready->opaque;
    entry.uniform = std::nullopt;
    if (ready->uniform) {
      // The word is laid out as ARGB and each cast keeps the low byte: 0xFF336699 gives red 0x33,
      // green 0x66 and blue 0x99.
      const uint32_t word = *ready->uniform;
      entry.uniform = SDL_Color{static_cast<Uint8>(word >> 16), static_cast<Uint8>(word >> 8), static_cast<Uint8>(word), 255};
    }
  } else {
    // The scratch buffer stays between uploads, so it allocates again just when a texture is
    // larger than those before it.
    uploadScratch.resize(texture->Pixels().size());
    SDL_ConvertPixels(texture->Width(), texture->Height(), SDL_PIXELFORMAT_RGBA32, texture->Pixels().data(), pitch,
                      SDL_PIXELFORMAT_ARGB8888, uploadScratch.data(), pitch);
    SDL_UpdateTexture(entry.texture.get(), nullptr, uploadScratch.data(), pitch);
    entry.opaque = AllOpaque(texture->Pixels());
    // Texels that are not all opaque can have no uniform colour, so the second scan is skipped for
    // them.
    entry.uniform = entry.opaque ? UniformColour(texture->Pixels()) : std::nullopt;
  }
  // The owner is held weakly: the cache does not keep a texture alive, and Collect notices when it
  // is gone. Recording the version here is what makes the next call return early.
  entry.owner = texture;
  entry.version = texture->Version();
  entry.width = texture->Width();
  entry.height = texture->Height();
  ++stats.uploads;
  return &entry;
}

// Drops the cached copies of textures that no longer exist and counts what is left. FinishFrame
// runs it after presenting, when no command still points into the map.
void Renderer::Impl::Collect() {
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      // erase hands back the following element, so the loop must not advance again in this branch.
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  stats.cachedTextures = static_cast<int>(textures.size());
  // Counted afresh each time, so the totals cannot drift as copies come and go elsewhere.
  stats.scaledCopies = 0;
  stats.scaledPixels = 0;
  for (const auto& [key, entry] : textures)
    for (const ScaledCopy& copy : entry.scaled) {
      // An entry without a texture holds no pixels and would falsify the count.
      if (!copy.texture) continue;
      ++stats.scaledCopies;
      stats.scaledPixels += static_cast<int64_t>(copy.held.w) * copy.held.h;
    }
}

// Turns a clip with y up into target pixels with y down, the far edges exclusive. No clip means
// the whole screen.
PixelRect Renderer::Impl::ClipPixels(const std::optional<Rect>& clip) const {
  if (!clip) return {0, 0, width, height};
  // Top and bottom change places: on a 1000 high screen a clip from y 100 to 300 becomes rows 700
  // to 900.
  int x0 = static_cast<int>(std::lround(clip->x)), x1 = static_cast<int>(std::lround(clip->XMax()));
  int y0 = height - static_cast<int>(std::lround(clip->YMax())), y1 = height - static_cast<int>(std::lround(clip->y));
  // Clamping both ends collapses a clip beyond the screen to nothing: x from 1200 to 1300 on a
  // 1000 wide screen becomes 1000 to 1000.
  return {std::clamp(x0, 0, width), std::clamp(y0, 0, height), std::clamp(x1, 0, width), std::clamp(y1, 0, height)};
}

// Sets SDL's clip to the command's clip, cut to the damaged rectangle being redrawn if there is
// one. False means no pixel is left; SDL's clip is then unchanged, so the caller has to skip its
// drawing.
bool Renderer::Impl::ApplyClip(const std::optional<Rect>& clip) {
  if (!clip && !region) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return true;
  }
  const PixelRect cut = region ? ClipPixels(clip).Cut(*region) : ClipPixels(clip);
  if (cut.Empty()) return false;
  SDL_Rect rect{cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0};
  SDL_RenderSetClipRect(renderer, &rect);
  return true;
}

// Describes a mesh as axis-aligned rectangles in `copies`, which are cheaper than triangles and
// exact to the texel. False sends the whole mesh to the triangles, and `copies` may then hold a
// partial list that must not be drawn. True with an empty list means the mesh covers no pixel.
bool Renderer::Impl::AsCopies(const SDL_Vertex* vertices, const int* indexData, std::size_t indexCount,
                              int textureWidth, int textureHeight) {
  copies.clear();
  if (indexCount % 6 != 0) return false;
  // Tolerances absorb the float error of transforms and of normalised texture coordinates; an
  // exact comparison would reject upright quads.
  constexpr float kPixel = 1e-3f;   // target pixels
  constexpr float kTexel = 1e-2f;   // texels
  const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
  for (std::size_t at = 0; at < indexCount; at += 6) {
    int corner[4];
    if (!QuadCorners(indexData, at, corner)) return false;
    // Top left and bottom right on the target (y down), found among the four.
    const SDL_Vertex* v[4] = {&vertices[corner[0]], &vertices[corner[1]], &vertices[corner[2]], &vertices[corner[3]]};
    float x0 = v[0]->position.x, x1 = x0, y0 = v[0]->position.y, y1 = y0;
    for (const SDL_Vertex* q : v) {
      x0 = std::min(x0, q->position.x);
      x1 = std::max(x1, q->position.x);
      y0 = std::min(y0, q->position.y);
      y1 = std::max(y1, q->position.y);
    }
    // An empty quad (the middle row of a nine-slice lower than its caps) draws nothing; its
    // texture coordinates must not send the whole mesh to the triangles.
    if (x1 - x0 <= kPixel || y1 - y0 <= kPixel) {
      // A thin quad is skipped only when it is upright. A slanted one within a mesh still rules
      // out the copies.
      bool upright = true;
      for (const SDL_Vertex* q : v)
        upright = upright && (Near(q->position.x, x0, kPixel) || Near(q->position.x, x1, kPixel)) &&
                  (Near(q->position.y, y0, kPixel) || Near(q->position.y, y1, kPixel));
      if (!upright) return false;
      continue;
    }
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const SDL_Vertex* q : v) {
      const bool left = Near(q->position.x, x0, kPixel), right = Near(q->position.x, x1, kPixel);
      const bool top = Near(q->position.y, y0, kPixel), bottom = Near(q->position.y, y1, kPixel);
      if (!(left || right) || !(top || bottom)) return false;  // rotated or skewed
      if (left && top) topLeft = q;
      if (right && bottom) bottomRight = q;
      const SDL_Color& c = v[0]->color;
      // A copy takes one colour for the whole rectangle, so a gradient needs the triangles.
      if (q->color.r != c.r || q->color.g != c.g || q->color.b != c.b || q->color.a != c.a) return false;
    }
    // Two opposite corners are needed to define the rectangle; a quad that has lost one of them
    // has no such shape.
    if (!topLeft || !bottomRight || topLeft == bottomRight) return false;
    // The texture rectangle must follow the same axes: u along x, v along y at every corner.
    for (const SDL_Vertex* q : v) {
      // Each corner must share u with the diagonal corner on its side and v with the one on its
      // row. A texture turned by a quarter fails here, a mirrored one passes. Untextured meshes
      // have `tw` and `th` of 0, so both comparisons hold.
      const bool left = Near(q->position.x, x0, kPixel), top = Near(q->position.y, y0, kPixel);
      const SDL_Vertex* sameColumn = left ? topLeft : bottomRight;
      const SDL_Vertex* sameRow = top ? topLeft : bottomRight;
      if (!Near(q->tex_coord.x * tw, sameColumn->tex_coord.x * tw, kTexel) ||
          !Near(q->tex_coord.y * th, sameRow->tex_coord.y * th, kTexel))
        return false;
    }
    // Whole-pixel edges, rounded alike on every quad: the copy truncates a fractional position
    // and size each on its own, which opens a one-pixel gap between neighbouring quads (nine-slice
    // seams at any scale but 1). Rounding keeps the pixels whose centres the quad covers.
    const float px0 = std::round(x0), px1 = std::round(x1), py0 = std::round(y0), py1 = std::round(y1);
    // A quad from x 10.2 to 10.4 rounds to 10 at both edges and is dropped, though the mesh still
    // counts as copies.
    if (px1 <= px0 || py1 <= py0) continue;  // covers no pixel centre
    CopyQuad quad;
    quad.destination = {px0, py0, px1 - px0, py1 - py0};
    quad.color = v[0]->color;
    if (textureWidth > 0) {
      float u0 = topLeft->tex_coord.x * tw, u1 = bottomRight->tex_coord.x * tw;
      float t0 = topLeft->tex_coord.y * th, t1 = bottomRight->tex_coord.y * th;
      // A mirrored quad has its texture coordinates running backwards. SDL wants a positive source
      // rectangle, so the ends are swapped and the flip is noted instead; both flips together make
      // a half turn.
      if (u0 > u1) {
        std::swap(u0, u1);
        quad.flip = static_cast<SDL_RendererFlip>(quad.flip | SDL_FLIP_HORIZONTAL);
      }
      if (t0 > t1) {
        std::swap(t0, t1);
        quad.flip = static_cast<SDL_RendererFlip>(quad.flip | SDL_FLIP_VERTICAL);
      }
      // Within a hundredth of a texel counts as whole: 63.996 becomes 64, while 63.5 is turned
      // away.
      const float su0 = std::round(u0), su1 = std::round(u1), st0 = std::round(t0), st1 = std::round(t1);
      // Partial texels (and repeats past the edge) are for the triangles to sample.
      if (!Near(u0, su0, kTexel) || !Near(u1, su1, kTexel) || !Near(t0, st0, kTexel) || !Near(t1, st1, kTexel))
        return false;
      // The source must lie within the texture and keep at least one texel each way.
      if (su0 < 0 || st0 < 0 || su1 > tw || st1 > th || su1 <= su0 || st1 <= st0) return false;
      quad.source = {static_cast<int>(su0), static_cast<int>(st0), static_cast<int>(su1 - su0),
                     static_cast<int>(st1 - st0)};
    }
    copies.push_back(quad);
  }
  return true;
}

// Paints one rectangle, leaving out what later opaque drawing covers where that is known. `write`
// puts a piece straight into the surface and returns false, before changing anything, if it
// cannot; `draw` goes through SDL. `drew` reports whether any of the rectangle was visible, and
// the result is nonzero on an SDL error.
template <class Draw, class Write>
int Renderer::Impl::DrawAround(const SDL_FRect& destination, const PixelRect& allowed, const std::optional<Rect>& clip,
                               bool& drew, Draw&& draw, Write&& write) {
  drew = true;
  // Pieces are cut from the allowed area, so direct writes, which SDL's clip does not restrain,
  // stay inside it.
  const PixelRect area = PixelRectOf(destination).Cut(allowed);
  const bool cut = software && !covers.empty() && !area.Empty() && VisiblePieces(area);
  // Uncut, the whole area is a single piece, so the direct path needs no case of its own.
  if (!cut) pieces.assign(1, area);
  // Direct writes address pixels by screen position, which takes a surface of the screen's exact
  // size, four bytes a pixel and no locking.
  if (SDL_Surface* surface = software ? DrawnSurface() : nullptr;
      surface && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) && surface->w == width &&
      surface->h == height) {
    SDL_RenderFlush(renderer);  // what was drawn before lands first
    // After the first refusal `written` stays false and no further piece is tried.
    bool written = true;
    for (const PixelRect& piece : pieces) written = written && (piece.Empty() || write(piece, surface));
    if (written) {
      drew = !pieces.empty() && !area.Empty();
      return 0;
    }
    if (!cut) return draw();  // nothing written: SDL draws it whole
  } else if (!cut) {
    return draw();
  }
  drew = !pieces.empty();
  int result = 0;
  for (const PixelRect& piece : pieces) {
    // SDL draws the full rectangle each time and the clip lets one piece through, so the pieces
    // join exactly.
    const SDL_Rect rect{piece.x0, piece.y0, piece.x1 - piece.x0, piece.y1 - piece.y0};
    SDL_RenderSetClipRect(renderer, &rect);
    result |= draw();
  }
  // The pieces replaced the clip that SubmitCopies set once for all its quads, so it is put back.
  ApplyClip(clip);
  return result;
}

// Draws the rectangles AsCopies collected, choosing the cheapest way that gives the same pixels: a
// plain fill, a kept scaled copy, a stretch of the visible part, a row copy or SDL's own copy.
void Renderer::Impl::SubmitCopies(CachedTexture* texture, const std::optional<Rect>& clip) {
  if (copies.empty()) return;
  if (!ApplyClip(clip)) return;
  // The same cut that ApplyClip handed to SDL, kept as numbers for the direct writes.
  const PixelRect allowed = region ? ClipPixels(clip).Cut(*region) : ClipPixels(clip);
  for (const CopyQuad& quad : copies) {
    int result = 0;
    bool drew = true;
    // A slice of a panel may be opaque, or one colour, where its texture is not.
    const CachedTexture::Region texels = texture ? RegionOf(*texture, quad.source) : CachedTexture::Region{};
    if (!texture || texels.uniform) {
      SDL_Color colour = quad.color;
      // Integer division truncates: 200 modulated by 128 is 25600 / 255 = 100. Alpha needs no such
      // step, as a uniform region is opaque.
      if (texture) {
        // Texels of one colour stretched are that colour, modulated as SDL's copy does it.
        colour.r = static_cast<Uint8>(texels.uniform->r * colour.r / 255);
        colour.g = static_cast<Uint8>(texels.uniform->g * colour.g / 255);
        colour.b = static_cast<Uint8>(texels.uniform->b * colour.b / 255);
      }
      if (colour.a < 255 && BlendFill(quad.destination, colour)) {
        ++stats.drawCalls;
        continue;
      }
      // An opaque fill replaces what is below: no per-pixel blending.
      if (colour.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
      result = DrawAround(
          quad.destination, allowed, clip, drew, [&] { return SDL_RenderFillRectF(renderer, &quad.destination); },
          [&](const PixelRect& piece, SDL_Surface* surface) {
            // A translucent fill depends on what lies below, so it is left to SDL.
            if (colour.a != 255) return false;
            // The value SDL's opaque fill writes.
            const uint32_t value = SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a);
            for (int y = piece.y0; y < piece.y1; ++y)
              std::fill_n(SurfaceRow(surface, y) + piece.x0, piece.x1 - piece.x0, value);
            return true;
          });
      // Blending is the state Create sets and other fills count on, so the opaque case restores
      // it.
      if (colour.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    } else {
      SDL_Texture* sdl = texture->texture.get();
      SDL_Rect source = quad.source;
      SDL_FRect destination = quad.destination;
      SDL_Color modulation = quad.color;
      // Mirrored quads go past the scaled copies and are left to SDL's flipping copy.
      if (quad.flip == SDL_FLIP_NONE) {
        const bool bilinear = Bilinear(quad.source, quad.destination, copies.size() == 1);
        if (const ScaledCopy* scaled =
                ScaledFor(*texture, quad.source, quad.destination, quad.color, bilinear, texels.opaque, clip)) {
          sdl = scaled->texture.get();
          // The quad's colour went into the lookup and is already in the copy's pixels; applying
          // it again would darken them. Alpha is still applied as the copy is drawn.
          modulation.r = modulation.g = modulation.b = 255;
          source = {0, 0, scaled->held.w, scaled->held.h};
          // A kept copy may hold just a part of the stretched picture, so the destination moves
          // and shrinks to that part. Source and destination are then equal in size and the copy
          // goes out one to one.
          destination.x += static_cast<float>(scaled->held.x);
          destination.y += static_cast<float>(scaled->held.y);
          destination.w = static_cast<float>(source.w);
          destination.h = static_cast<float>(source.h);
          if (!ApplyClip(clip)) return;  // a new target dropped the clip
        } else if (bilinear && StretchVisiblePart(*texture, quad, clip)) {  // a zoom step
          ++stats.drawCalls;
          continue;
        }
      }
      // Set before each copy, because quads that share a texture also share its modulation and
      // blend mode.
      SDL_SetTextureColorMod(sdl, modulation.r, modulation.g, modulation.b);
      SDL_SetTextureAlphaMod(sdl, modulation.a);
      SDL_SetTextureBlendMode(sdl, texels.opaque && quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (quad.flip != SDL_FLIP_NONE) {
        result = SDL_RenderCopyExF(renderer, sdl, &source, &destination, 0, nullptr, quad.flip);
      } else if (source.w == static_cast<int>(destination.w) && source.h == static_cast<int>(destination.h)) {
        // Just an opaque, untinted, unfaded copy leaves the target with the texels as they are,
        // which is what lets rows be copied whole.
        const bool replaces = texels.opaque && modulation.r == 255 && modulation.g == 255 && modulation.b == 255 &&
                              modulation.a == 255;
        result = DrawAround(
            destination, allowed, clip, drew, [&] { return SDL_RenderCopyF(renderer, sdl, &source, &destination); },
            [&](const PixelRect& piece, SDL_Surface* surface) {
              // Opaque texels in the target's layout replace the pixels: a plain copy of rows.
              Uint32 layout = 0;
              // Raw rows can be moved only between identical pixel layouts.
              if (!replaces || SDL_QueryTexture(sdl, &layout, nullptr, nullptr, nullptr) != 0 ||
                  layout != surface->format->format)
                return false;
              void* pixels = nullptr;
              int pitch = 0;
              if (SDL_LockTexture(sdl, nullptr, &pixels, &pitch) != 0) return false;  // a target texture
              SDL_UnlockTexture(sdl);  // a software texture's pixels stay where they are
              // AsCopies rounded the position to whole pixels, so the casts lose nothing.
              const int dx = static_cast<int>(destination.x), dy = static_cast<int>(destination.y);
              // Finds the texel under the piece's first pixel: with the destination at x 100, the
              // source at 8 and the piece at 120, reading starts in column 28.
              const auto* from = static_cast<const uint8_t*>(pixels) +
                                 static_cast<std::ptrdiff_t>(source.y + piece.y0 - dy) * pitch +
                                 static_cast<std::ptrdiff_t>(source.x + piece.x0 - dx) * 4;
              for (int y = piece.y0; y < piece.y1; ++y, from += pitch)
                std::memcpy(SurfaceRow(surface, y) + piece.x0, from, static_cast<std::size_t>(piece.x1 - piece.x0) * 4);
              return true;
            });
      } else {
        result = SDL_RenderCopyF(renderer, sdl, &source, &destination);  // a stretch rounds differently when cut
      }
    }
    if (result != 0) Log::Error(fmt::format("Renderer: drawing failed: {}", SDL_GetError()));
    // A quad wholly hidden behind others does not count as a draw call.
    if (drew) ++stats.drawCalls;
  }
}

// Draws one command's triangles under its clip. Indices count from the first vertex passed in, not
// from the start of the recording.
void Renderer::Impl::Submit(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t vertexCount,
                            const int* indices, std::size_t indexCount, const std::optional<Rect>& clip) {
  if (vertexCount == 0 || indexCount == 0) return;
  if (!ApplyClip(clip)) return;
  if (SDL_RenderGeometry(renderer, texture, vertices, static_cast<int>(vertexCount), indices,
                         static_cast<int>(indexCount)) != 0) {
    Log::Error(fmt::format("Renderer: drawing failed: {}", SDL_GetError()));
  }
  ++stats.drawCalls;
}

// Replays one recorded command. The group markers come first, then a ring, then rectangle copies,
// then triangles; each way that cannot take the command leaves it to the next.
void Renderer::Impl::Execute(const RecordedFrame& recorded, const DrawCommand& command) {
  // The command's position follows from its address, so `command` must be an element of
  // `recorded.commands` and not a copy.
  executing = static_cast<std::size_t>(&command - recorded.commands.data());
  if (command.group == 1) return OpenLayer(recorded, static_cast<std::size_t>(&command - recorded.commands.data()));
  if (command.group == 2) return CloseLayer();
  CachedTexture* cached = nullptr;
  if (command.texture) {
    // A texture that cannot be uploaded costs its own command; the rest of the frame is still
    // drawn.
    cached = Upload(command.texture);
    if (!cached) return;
  }
  const SDL_Vertex* v = recorded.vertices.data() + command.firstVertex;
  // Indices stay relative to the command's own vertices.
  const int* idx = recorded.indices.data() + command.firstIndex;
  const std::optional<Rect> clip = command.clipped ? std::optional<Rect>(command.clip) : std::nullopt;
  if (command.ring.on && DrawRing(command.ring, clip)) {
    ++stats.drawCalls;
    return;
  }
  // Sizes of 0 tell AsCopies that there is no texture, and it then leaves the source rectangles
  // alone.
  if (AsCopies(v, idx, command.indexCount, cached ? cached->width : 0, cached ? cached->height : 0)) {
    SubmitCopies(cached, clip);
    return;
  }
  if (cached) {
    // Copies may have left their modulation and blending on the texture.
    SDL_Texture* sdl = cached->texture.get();
    SDL_SetTextureColorMod(sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl, 255);
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
  }
  Submit(cached ? cached->texture.get() : nullptr, v, command.vertexCount, idx, command.indexCount, clip);
}

// Draws a recorded frame, reusing the pixels of `previous` where it can. A null `previous` means
// the target's contents cannot be relied on and forces a full redraw.
void Renderer::Impl::Rasterise(const RecordedFrame& recorded, const RecordedFrame* previous) {
  // The number that the uses of scaled copies and part buffers are measured against at the end.
  // Frames that are kept do not come here and so age nothing.
  ++frame;
  stretched.clear();
  layerDepth = 0;
  layerOpen = false;
  if (target) SDL_SetRenderTarget(renderer, direct ? nullptr : target);
  SDL_RenderSetClipRect(renderer, nullptr);
  // New pixels in an unchanged texture object rule out a partial redraw, even if the commands
  // themselves are alike.
  const bool changedInPlace = previous && TextureChangedInPlace(recorded);
  FindHidden(recorded);
  stats.partial = previous && !changedInPlace && FindDamage(recorded, *previous);
  SDL_SetRenderDrawColor(renderer, recorded.clear.r, recorded.clear.g, recorded.clear.b, recorded.clear.a);
  if (!stats.partial) {
    damage.assign(1, PixelRect{0, 0, width, height});
    // Clearing is skipped when the whole screen is going to be covered anyway.
    if (!Covered(damage.front())) SDL_RenderClear(renderer);
    // Commands run in recorded order, so later ones land on top.
    for (std::size_t i = 0; i < recorded.commands.size(); ++i)
      if (!hidden[i]) Execute(recorded, recorded.commands[i]);
  } else {
    ++stats.framesPartial;
    for (const PixelRect& rect : damage) {
      // From here on ApplyClip confines each drawing to this rectangle. Replaying the commands
      // that meet it, in order, rebuilds its pixels without touching those outside.
      region = rect;
      if (!Covered(rect)) {
        // As SDL_RenderClear sets them, but only here.
        ApplyClip(std::nullopt);
        const SDL_Rect fill{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0};
        // Set again for each rectangle, as fills drawn for an earlier one have changed SDL's draw
        // colour.
        SDL_SetRenderDrawColor(renderer, recorded.clear.r, recorded.clear.g, recorded.clear.b, recorded.clear.a);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, &fill);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      }
      for (std::size_t i = 0; i < recorded.commands.size(); ++i)
        if (!hidden[i] && bounds[i].Meets(rect)) Execute(recorded, recorded.commands[i]);
    }
    // Left set, the last rectangle would go on cutting the clips of later drawing.
    region.reset();
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (layerOpen) CloseLayer();  // a group left open by its recorder
  // A part buffer is screen-sized at worst: one the last second of drawing did not need is let go.
  std::erase_if(parts, [&](const PartBuffer& part) { return frame - part.usedInFrame > kPartFramesKept; });
  // Sizes no longer drawn (an animation's steps, a picture gone) are not kept.
  for (auto& [key, entry] : textures) {
    // A scaled copy goes as soon as one rasterised frame passes without it, while part buffers
    // last for `kPartFramesKept`.
    std::erase_if(entry.scaled, [&](const ScaledCopy& copy) { return copy.lastUsed != frame; });
  }
}

// Puts the finished frame in the window: in direct mode the pixels are there already, otherwise
// the target is stretched into the letterbox. `partialPresent` is honoured in direct mode alone.
void Renderer::Impl::Present(int ww, int wh, bool partialPresent) {
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  presentPending = false;
  ++stats.framesPresented;
  // FinishFrame and ChooseDirect compare against this size to notice that the window was resized.
  presentedWidth = ww;
  presentedHeight = wh;
  if (direct) {
    if (!partialPresent) {
      SDL_RenderPresent(renderer);
      return;
    }
    // Only the redrawn rectangles reach the window; the rest of it still shows the same pixels.
    SDL_RenderFlush(renderer);
    presentRects.clear();
    for (const PixelRect& rect : damage) presentRects.push_back({rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0});
    if (!presentRects.empty() &&
        SDL_UpdateWindowSurfaceRects(window, presentRects.data(), static_cast<int>(presentRects.size())) != 0)
      Log::Error(fmt::format("Renderer: cannot present the window: {}", SDL_GetError()));
    return;
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  float x, y, scale;
  LetterboxViewport({static_cast<float>(ww), static_cast<float>(wh)},
                    {static_cast<float>(width), static_cast<float>(height)}, x, y, scale);
  // Output pixels can outnumber window coordinates on high-density displays.
  const float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(oh) / wh : 1.0f;
  // Window coordinates times the density: an 800 wide window with 1600 output pixels has `sx` 2,
  // so a bar of 200 becomes 400 pixels.
  const SDL_FRect dst{x * sx, y * sy, width * scale * sx, height * scale * sy};
  // Only the bars around the screen need clearing; a screen that fills the window needs none.
  if (dst.x > 0.5f || dst.y > 0.5f || dst.w < ow - 0.5f || dst.h < oh - 0.5f) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  SDL_RenderCopyF(renderer, target, nullptr, &dst);
  SDL_RenderPresent(renderer);
  // Selected again so that drawing and reading back go to the screen target, not to the window.
  SDL_SetRenderTarget(renderer, target);
}

// Decides whether frames can be drawn straight into the window: a software renderer whose window
// and output both match the screen exactly. It may clear `shownValid`, so EndFrame calls it before
// comparing frames.
void Renderer::Impl::ChooseDirect() {
  if (!window || !software) return;
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  // SDL reports the size of the current target, so the window has to be selected before asking for
  // its output size.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  const bool fits = ww == width && wh == height && ow == width && oh == height;
  // The earlier pixels are in the other place after a switch, and cannot be counted on in a
  // resized window. The next comparison must then lead to a full redraw.
  if (fits != direct || (fits && (ww != presentedWidth || wh != presentedHeight))) shownValid = false;
  direct = fits;
  // Frames drawn straight into the window need no screen-sized target: it is let go while they
  // are, and made again (its pixels redrawn whole) when the window stops fitting.
  if (direct && target) {
    targetHandle.reset();
    target = nullptr;
  } else if (!direct && !target && !MakeTarget()) {
    direct = true;  // drawn unscaled into the window rather than not at all
  }
  SDL_SetRenderTarget(renderer, direct ? nullptr : target);
  SDL_Surface* framebuffer = direct ? SDL_GetWindowSurface(window) : nullptr;
  screenFormat = framebuffer && framebuffer->format->format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                    : SDL_PIXELFORMAT_ARGB8888;
}

// Returns the rows from top to bottom as RGBA bytes, read from whichever target is current. If
// reading fails, the error is logged and the buffer keeps its full size, filled with zeros.
std::vector<uint8_t> Renderer::Impl::ReadPixels() {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderFlush(renderer);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
    Log::Error(fmt::format("Renderer: cannot read the screen back: {}", SDL_GetError()));
  }
  return pixels;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
Renderer::~Renderer() = default;

// Returns null, with the reason logged, when the size is out of range or SDL cannot provide a
// renderer.
std::unique_ptr<Renderer> Renderer::Create(RendererOptions options) {
  auto impl = std::make_unique<Impl>();
  auto& device = DeviceInfo::Instance();
  // A size of 0 or less takes the device's own, each side separately.
  impl->width = options.width > 0 ? options.width : device.ScreenWidth();
  impl->height = options.height > 0 ? options.height : device.ScreenHeight();
  if (impl->width <= 0 || impl->height <= 0 || impl->width > kMaxScreenSide || impl->height > kMaxScreenSide) {
    Log::Error(fmt::format("Renderer: screen size {}x{} is out of range", impl->width, impl->height));
    return nullptr;
  }
  impl->options = std::move(options);
  bool ok = impl->options.target == RenderTarget::Window ? impl->CreateWindowed() : impl->CreateOffscreen();
  if (!ok) return nullptr;
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl->renderer, &info) == 0) {
    // Much of the drawing depends on this flag: direct pixel writes, streaming textures and
    // drawing straight into the window apply to software alone.
    impl->software = (info.flags & SDL_RENDERER_ACCELERATED) == 0;
    if (impl->software) impl->MakeLayer();  // only software renderers fade groups through it
    const char* kind = (info.flags & SDL_RENDERER_ACCELERATED) ? "accelerated" : "software";
    if (impl->window)
      Log::Info(fmt::format("Renderer: window {}x{} with SDL's {} renderer ({}): {}", impl->width, impl->height,
                            info.name, kind, impl->choice));
    else
      Log::Info(fmt::format("Renderer: offscreen {}x{} with SDL's {} renderer ({})", impl->width, impl->height,
                            info.name, kind));
  }
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

int Renderer::Width() const { return _impl->width; }
int Renderer::Height() const { return _impl->height; }
bool Renderer::IsWindowed() const { return _impl->window != nullptr; }
uint32_t Renderer::WindowId() const { return _impl->window ? SDL_GetWindowID(_impl->window) : 0; }

// Undoes the letterbox and turns y up. With a 1000 high screen at scale 0.5 and no bar above,
// window y 100 is 1000 - 200 = 800. A point in the bars comes out beyond the screen's range and is
// not clamped.
Vector2 Renderer::WindowToScreen(Vector2 windowPoint) const {
  float x, y, scale;
  _impl->Viewport(x, y, scale);
  return {(windowPoint.x - x) / scale, static_cast<float>(_impl->height) - (windowPoint.y - y) / scale};
}

// The same mapping from sizes passed in, for use without a renderer.
Vector2 Renderer::WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 screenSize) {
  float x, y, scale;
  LetterboxViewport(windowSize, screenSize, x, y, scale);
  return {(windowPoint.x - x) / scale, screenSize.y - (windowPoint.y - y) / scale};
}

// Fractions run from the window's top left corner. Offscreen the screen stands in for the window,
// so (0.5, 0.5) is the screen's centre.
Vector2 Renderer::WindowFractionToScreen(Vector2 fraction) const {
  int ww = _impl->width, wh = _impl->height;
  if (_impl->window) SDL_GetWindowSize(_impl->window, &ww, &wh);
  return WindowToScreen({fraction.x * static_cast<float>(ww), fraction.y * static_cast<float>(wh)});
}

// The inverse of WindowToScreen: y is flipped before scaling, and the bars are added last.
Vector2 Renderer::ScreenToWindow(Vector2 screenPoint) const {
  float x, y, scale;
  _impl->Viewport(x, y, scale);
  return {x + screenPoint.x * scale, y + (static_cast<float>(_impl->height) - screenPoint.y) * scale};
}

Rect Renderer::ScreenViewportInWindow() const {
  float x, y, scale;
  _impl->Viewport(x, y, scale);
  return {x, y, _impl->width * scale, _impl->height * scale};
}

// Changes the window alone, not the screen's resolution. The end of the next frame sees the new
// size and presents again.
void Renderer::ResizeWindow(int width, int height) {
  if (_impl->window && width > 0 && height > 0) SDL_SetWindowSize(_impl->window, width, height);
}

// Starts an empty recording and draws nothing itself. Group state is reset as well, so a group
// left open in the last frame cannot fade this one.
void Renderer::BeginFrame(Color clear) {
  _impl->groupLayered.clear();
  _impl->groupAlphas.clear();
  _impl->layeredGroups = 0;
  _impl->stats.uploads = 0;
  _impl->recording.Clear();
  _impl->recording.clear = ToSdl(clear);
}

// The next EndFrame then draws everything, even if the recording has not changed, and KeepFrame
// refuses until it has.
void Renderer::Invalidate() { _impl->shownValid = false; }

// For a window whose contents were lost while the frame is still right: the next end of frame
// presents all of it without redrawing.
void Renderer::RepaintWindow() { _impl->presentPending = true; }

void Renderer::EndFrame() {
  Impl& impl = *_impl;
  SDL_Renderer* r = impl.renderer;
  impl.ChooseDirect();
  if (impl.shownValid && SameFrame(impl.recording, impl.shown)) {
    impl.stats.redrawn = false;
    impl.stats.partial = false;
    ++impl.stats.framesKept;
  } else {
    // Reset only for a redraw, so after a kept frame the count still describes the last one drawn.
    impl.stats.drawCalls = 0;
    impl.Rasterise(impl.recording, impl.shownValid ? &impl.shown : nullptr);
    impl.stats.redrawn = true;
    ++impl.stats.framesRedrawn;
    // Swapping keeps the storage of both frames in use, and it gives the next comparison the frame
    // just drawn.
    std::swap(impl.recording, impl.shown);
    impl.shownValid = true;
  }
  // The shown frame keeps texture identities only, so it holds no texture alive.
  for (DrawCommand& command : impl.shown.commands) command.texture.reset();
  // Comes before FinishFrame, whose Collect can then drop textures that nothing but the recording
  // was holding.
  impl.recording.Clear();
  SDL_RenderSetClipRect(r, nullptr);
  FinishFrame();
}

// Ends a frame without recording one, when the caller knows that nothing has changed. False means
// there is no valid frame to keep, and the caller has to draw one through BeginFrame and EndFrame.
bool Renderer::KeepFrame() {
  Impl& impl = *_impl;
  if (!impl.shownValid) return false;
  impl.ChooseDirect();
  impl.stats.uploads = 0;
  impl.stats.redrawn = false;
  impl.stats.partial = false;
  ++impl.stats.framesKept;
  FinishFrame();
  return true;
}

// A frame that ends adds to exactly one of the two counters, so their sum grows by one each time.
uint64_t Renderer::FramesEnded() const { return _impl->stats.framesRedrawn + _impl->stats.framesKept; }

void Renderer::FinishFrame() {
  Impl& impl = *_impl;
  SDL_Renderer* r = impl.renderer;
  if (impl.window) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl.window, &ww, &wh);
    // What the window shows is still right: nothing to draw, nothing to present.
    const bool resized = ww != impl.presentedWidth || wh != impl.presentedHeight;
    // Damaged rectangles alone are enough only while the window still shows the rest of the frame.
    // A resize or a requested repaint therefore presents everything.
    if (impl.stats.redrawn || impl.presentPending || resized)
      impl.Present(ww, wh, impl.stats.redrawn && impl.stats.partial && !impl.presentPending && !resized);
  } else {
    // SDL batches its commands; offscreen there is no present to push them out to the surface.
    SDL_RenderFlush(r);
  }
  impl.Collect();
}

// Records a mesh without drawing it: positions become target pixels, and group fades go into the
// vertex alpha. Nothing reaches SDL before EndFrame.
void Renderer::DrawMesh(const Mesh& mesh, const Affine2D& toScreen, const std::shared_ptr<Texture>& texture,
                        const std::optional<Rect>& clip) {
  if (mesh.Empty()) return;
  if (texture && (texture->Width() <= 0 || texture->Height() <= 0)) return;
  // Checked once here, since the code that replays the frame indexes vertices without looking
  // again.
  for (int index : mesh.indices) {
    if (index < 0 || index >= static_cast<int>(mesh.vertices.size())) {
      Log::Error("Renderer: mesh index out of range; mesh skipped");
      return;
    }
  }
  // Nested groups multiply: two at 0.5 leave 0.25.
  float fade = 1;
  for (float alpha : _impl->groupAlphas) fade *= alpha;
  // Transparent everywhere (a tap area, or a list's hit area at alpha 1/255): blended
  // source-over, it moves no pixel by more than a level of rounding, and a full-screen blend costs
  // milliseconds.
  if (std::all_of(mesh.vertices.begin(), mesh.vertices.end(),
                  [fade](const MeshVertex& v) { return ToByte(v.color.a * fade) <= 1; }))
    return;
  RecordedFrame& frame = _impl->recording;
  DrawCommand command;
  if (texture) {
    // `texture` keeps the pixels alive until the frame is rasterised. The other three fields
    // outlast it in the shown frame, where they tell whether the next frame uses the same texture
    // in the same state.
    command.texture = texture;
    command.identity = texture;
    command.key = texture.get();
    command.version = texture->Version();
  }
  // Offsets rather than pointers, because the shared vectors may move as they grow.
  command.firstVertex = frame.vertices.size();
  command.vertexCount = mesh.vertices.size();
  command.firstIndex = frame.indices.size();
  command.indexCount = mesh.indices.size();
  if (clip) {
    command.clipped = true;
    command.clip = *clip;
  }
  for (const MeshVertex& v : mesh.vertices) {
    frame.vertices.push_back(
        {_impl->ToTarget(toScreen.Apply(v.position)), ToSdl(v.color.WithAlpha(v.color.a * fade)), {v.uv.x, v.uv.y}});
  }
  // Snapping happens while recording, so a movement too small to change any rounded edge records
  // the same vertices.
  SnapUprightQuads(frame.vertices.data() + command.firstVertex, mesh.indices.data(), mesh.indices.size(),
                   texture ? texture->Width() : 0, texture ? texture->Height() : 0);
  // Copied unchanged, so they stay relative to `firstVertex`.
  frame.indices.insert(frame.indices.end(), mesh.indices.begin(), mesh.indices.end());
  frame.commands.push_back(std::move(command));
}



// `corners` run bottom left, top left, top right, bottom right, already in screen space, hence the
// identity transform further down.
void Renderer::DrawTexture(const std::shared_ptr<Texture>& texture, Rect source, const ScreenQuad& corners, Color tint,
                           const std::optional<Rect>& clip) {
  if (!texture) return;
  const Rect uv = SpriteUvRect(source, texture->Width(), texture->Height());
  Mesh mesh;
  const Vector2 c[4] = {corners[0], corners[1], corners[2], corners[3]};
  // v is 0 at the texture's top row, so the two bottom corners take the larger v.
  const Vector2 uvs[4] = {{uv.x, uv.YMax()}, {uv.x, uv.y}, {uv.XMax(), uv.y}, {uv.XMax(), uv.YMax()}};
  mesh.AddQuad(c, uvs, tint);
  DrawMesh(mesh, Affine2D{}, texture, clip);
}

void Renderer::DrawSprite(const Sprite& sprite, Rect local, const Affine2D& toScreen, Color tint,
                          const std::optional<Rect>& clip) {
  const auto& texture = sprite.GetTexture();
  if (!texture) return;
  Mesh mesh;
  AppendSimpleMesh(mesh, local, SpriteUvRect(sprite.GetRect(), texture->Width(), texture->Height()), tint);
  DrawMesh(mesh, toScreen, texture, clip);
}

// Border sizes come from the sprite, in its pixels; `borderScale` turns them into local units. The
// slices go out as one mesh, so their shared edges are snapped together.
void Renderer::DrawSliced(const Sprite& sprite, Rect local, const Affine2D& toScreen, Color tint, float borderScale,
                          bool fillCenter, const std::optional<Rect>& clip) {
  const auto& texture = sprite.GetTexture();
  if (!texture) return;
  Mesh mesh;
  AppendSlicedMesh(mesh, local, sprite.GetRect(), sprite.Border(), borderScale, texture->Width(), texture->Height(),
                   tint, fillCenter);
  DrawMesh(mesh, toScreen, texture, clip);
}

void Renderer::DrawFilled(const Sprite& sprite, Rect local, const Affine2D& toScreen, Color tint,
                          const FillSettings& fill, const std::optional<Rect>& clip) {
  const auto& texture = sprite.GetTexture();
  if (!texture) return;
  Mesh mesh;
  AppendFilledMesh(mesh, local, SpriteUvRect(sprite.GetRect(), texture->Width(), texture->Height()), tint, fill);
  DrawMesh(mesh, toScreen, texture, clip);
}

// The rectangle has y up like the other screen coordinates. Without a texture its empty UVs are
// not read, and it usually ends as a plain fill.
void Renderer::DrawRect(Rect screen, Color color, const std::optional<Rect>& clip) {
  Mesh mesh;
  mesh.AddQuad(screen, Rect{}, color);
  DrawMesh(mesh, Affine2D{}, nullptr, clip);
}

void Renderer::DrawQuad(const ScreenQuad& corners, Color color, const std::optional<Rect>& clip) {
  Mesh mesh;
  const Vector2 c[4] = {corners[0], corners[1], corners[2], corners[3]};
  const Vector2 uvs[4] = {};
  mesh.AddQuad(c, uvs, color);
  DrawMesh(mesh, Affine2D{}, nullptr, clip);
}


// Holds the last frame that was ended; meshes recorded since BeginFrame are not in it yet.
std::shared_ptr<Texture> Renderer::Screenshot() {
  return std::make_shared<Texture>(_impl->width, _impl->height, _impl->ReadPixels(), "Screenshot");
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::string error;
  if (!ImageCodec::SavePng(*Screenshot(), path, &error)) {
    Log::Error(fmt::format("Renderer: cannot save the screenshot to '{}': {}", path, error));
    return false;
  }
  return true;
}

const RenderStats& Renderer::Stats() const { return _impl->stats; }

// The same pruning that ends each frame, for a caller that has just released textures and wants
// the memory back at once.
void Renderer::CollectTextures() { _impl->Collect(); }

}  // namespace engine
