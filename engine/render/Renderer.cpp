#include "engine/render/Renderer.h"

#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/render/PixelOps.h"
#include "engine/render/RowBands.h"

namespace engine {

using namespace pixels;

namespace {

// Where a screen of `screen` pixels lands in a window of `window` pixels: centred, scaled to fit.
void LetterboxViewport(Vector2 window, Vector2 screen, float& x, float& y, float& scale) {
  x = y = 0;
  scale = 1;
  if (window.x <= 0 || window.y <= 0 || screen.x <= 0 || screen.y <= 0) return;
  scale = std::min(window.x / screen.x, window.y / screen.y);
  x = (window.x - screen.x * scale) / 2;
  y = (window.y - screen.y * scale) / 2;
}

}  // namespace
namespace {

constexpr int kMaxScreenSide = 16384;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Rect BoundsOf(const Affine2D& m, Rect local) {
  Vector2 p[4] = {m.Apply(local.Min()), m.Apply({local.x, local.YMax()}), m.Apply(local.Max()),
                  m.Apply({local.XMax(), local.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

struct FreeDeleter {
  void operator()(void* memory) const { std::free(memory); }
};

// Stops the video subsystem it started, after everything made with it is gone.
struct VideoSubsystem {
  bool started = false;
  ~VideoSubsystem() {
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// A big picture's source rectangle kept at one on-screen size.
struct ScaledCopy {
  SDL_Rect source{};
  SDL_Color tint{255, 255, 255, 255};  // colour modulation baked in (alpha stays for blending)
  bool bilinear = false;  // stretched by StretchBilinear rather than SDL's copy
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  int width = 0;
  int height = 0;
  // The part of the width x height stretch the texture holds: all of it, but for a zoomed
  // picture only what its clip shows and a margin around it.
  SDL_Rect held{};
  uint64_t firstWanted = 0;  // frame number; made from the next frame on that still wants it
  uint64_t lastUsed = 0;
  uint64_t lastMoved = 0;  // the frame its held part was last made or moved
  SdlPtr<SDL_Texture> texture;
};

struct CachedTexture {
  std::weak_ptr<Texture> owner;
  uint64_t version = 0;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every texel's alpha is 255: untinted copies need no blending
  std::optional<SDL_Color> uniform;  // every texel is this opaque colour: copies are fills
  SdlPtr<SDL_Texture> texture;
  std::vector<ScaledCopy> scaled;
  // What the texels of a source rectangle are (a nine-slice's centre is often one opaque colour).
  struct Region {
    SDL_Rect source{};
    bool opaque = false;
    std::optional<SDL_Color> uniform;
  };
  std::vector<Region> regions;
};

// One recorded draw call: a mesh already in target space, its texture and clip.
struct DrawCommand {
  std::shared_ptr<Texture> texture;  // held until the frame is rasterised
  std::weak_ptr<Texture> identity;   // tells a new texture at a dead one's address apart
  const Texture* key = nullptr;
  uint64_t version = 0;
  std::size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  // 1 opens a fading group's layer (faded to groupAlpha when it closes), 2 closes it; no vertices.
  uint8_t group = 0;
  uint8_t groupAlpha = 255;
  bool clipped = false;
  Rect clip;
  // A spotlight's ring around its hole (an upright ellipse, in target pixels): its triangles
  // stand for it, and the CPU draws it from these where it writes the pixels itself.
  struct Ring {
    bool on = false;
    float cx = 0, cy = 0, sx = 1, sy = 1;  // the hole's centre and the pixels per local unit
    float inner = 0, radius = 0;           // clear inside `inner`, dark from `radius` on
    SDL_Color dark{};
  } ring;
};

struct RecordedFrame {
  SDL_Color clear{0, 0, 0, 255};
  std::vector<DrawCommand> commands;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  void Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
  }
};

bool SameVertices(const SDL_Vertex* a, const SDL_Vertex* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y || a[i].tex_coord.x != b[i].tex_coord.x ||
        a[i].tex_coord.y != b[i].tex_coord.y || a[i].color.r != b[i].color.r || a[i].color.g != b[i].color.g ||
        a[i].color.b != b[i].color.b || a[i].color.a != b[i].color.a)
      return false;
  }
  return true;
}

// Whether `next` asks for exactly the pixels `shown` produced.
bool SameFrame(const RecordedFrame& next, const RecordedFrame& shown) {
  if (next.clear.r != shown.clear.r || next.clear.g != shown.clear.g || next.clear.b != shown.clear.b ||
      next.clear.a != shown.clear.a)
    return false;
  if (next.commands.size() != shown.commands.size() || next.vertices.size() != shown.vertices.size() ||
      next.indices.size() != shown.indices.size())
    return false;
  for (std::size_t i = 0; i < next.commands.size(); ++i) {
    const DrawCommand& a = next.commands[i];
    const DrawCommand& b = shown.commands[i];
    if (a.key != b.key || a.version != b.version || a.firstVertex != b.firstVertex || a.vertexCount != b.vertexCount ||
        a.firstIndex != b.firstIndex || a.indexCount != b.indexCount || a.clipped != b.clipped || a.group != b.group ||
        a.groupAlpha != b.groupAlpha)
      return false;
    if (a.clipped && !(a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
                       a.clip.height == b.clip.height))
      return false;
    if (a.key && b.identity.lock() != a.texture) return false;
  }
  return next.indices == shown.indices && SameVertices(next.vertices.data(), shown.vertices.data(), next.vertices.size());
}

// Stretches from or onto at least this many pixels get a copy at their on-screen size (a
// picture, or a small sprite stretched over a background).
constexpr int kScaledCopyMinPixels = 128 * 128;

// A stretch of `source` onto w x h pixels that is worth a copy at that size.
bool WorthAScaledCopy(const SDL_Rect& source, int w, int h) {
  if (w <= 0 || h <= 0 || (w == source.w && h == source.h)) return false;
  return source.w * source.h >= kScaledCopyMinPixels || w * h >= kScaledCopyMinPixels;
}

// A texture drawn in a tint keeps a tinted copy from this size on (a label, an icon, a slice of a
// panel), even at its own size: SDL modulates and blends per pixel at several times the cost of a
// plain blend.
constexpr int kTintedCopyMinPixels = 16 * 16;
// Rows below which a stretch or a blended fill is not split among threads: a band's work must pay
// for waking a helper (tens of microseconds).
constexpr int kStretchBandRows = 64;
constexpr int kBlendBandRows = 32;
// Rasterised frames a part buffer is kept without being used (a second at 60 frames a second).
constexpr uint64_t kPartFramesKept = 60;

// A whole-pixel rectangle on the target, x1/y1 exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool Inside(const PixelRect& outer) const {
    return x0 >= outer.x0 && y0 >= outer.y0 && x1 <= outer.x1 && y1 <= outer.y1;
  }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  PixelRect Cut(const PixelRect& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
  }
  bool Meets(const PixelRect& other) const { return !Empty() && !other.Empty() && !Cut(other).Empty(); }
  PixelRect Join(const PixelRect& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
  }
};

// Whether two recorded commands ask for the same pixels, wherever in their frames they sit.
bool SameCommand(const RecordedFrame& nextFrame, const DrawCommand& next, const RecordedFrame& shownFrame,
                 const DrawCommand& shown) {
  if (next.key != shown.key || next.version != shown.version || next.vertexCount != shown.vertexCount ||
      next.indexCount != shown.indexCount || next.clipped != shown.clipped || next.group != shown.group ||
      next.groupAlpha != shown.groupAlpha)
    return false;
  if (next.clipped && !(next.clip.x == shown.clip.x && next.clip.y == shown.clip.y &&
                        next.clip.width == shown.clip.width && next.clip.height == shown.clip.height))
    return false;
  if (next.key && shown.identity.lock() != next.texture) return false;
  if (!std::equal(nextFrame.indices.begin() + static_cast<std::ptrdiff_t>(next.firstIndex),
                  nextFrame.indices.begin() + static_cast<std::ptrdiff_t>(next.firstIndex + next.indexCount),
                  shownFrame.indices.begin() + static_cast<std::ptrdiff_t>(shown.firstIndex)))
    return false;
  return SameVertices(nextFrame.vertices.data() + next.firstVertex, shownFrame.vertices.data() + shown.firstVertex,
                      next.vertexCount);
}

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// One quad of a mesh that lands as an upright rectangle on the target with an upright
// rectangle of the texture and one colour: drawable as a copy instead of two triangles.
struct CopyQuad {
  SDL_FRect destination;
  SDL_Rect source;  // whole texels, inside the texture
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color;
};

// The quads of `indices` in the two splits the mesh builders produce (either diagonal).
bool QuadCorners(const int* indices, std::size_t at, int (&corners)[4]) {
  const int* t = indices + at;
  const int b = t[0];
  if (t[1] == b + 1 && t[2] == b + 3 && t[3] == b + 1 && t[4] == b + 2 && t[5] == b + 3) {
  } else if (t[1] == b + 1 && t[2] == b + 2 && t[3] == b + 2 && t[4] == b + 3 && t[5] == b) {
  } else {
    return false;
  }
  for (int i = 0; i < 4; ++i) corners[i] = b + i;
  return true;
}

// Rounds the corners of a mesh made only of upright quads to whole target pixels. SDL's
// software renderer draws such quads as rectangle copies too, truncating fractional edges, so
// neighbouring quads (a nine-slice's cap and centre cut at partial texels) would part by a pixel.
// A lone quad stretching a texture enough for a kept copy keeps its rounded size instead,
// wherever it lands: with both edges rounded, a picture panned by fractions of a pixel changes
// size by one from frame to frame, and every size is a stretch of its own. It has no neighbour to meet.
void SnapUprightQuads(SDL_Vertex* vertices, const int* indices, std::size_t count, int textureWidth,
                      int textureHeight) {
  if (count == 0 || count % 6 != 0) return;
  constexpr float kPixel = 1e-3f;
  if (count == 6 && textureWidth > 0) {
    int corner[4];
    if (!QuadCorners(indices, 0, corner)) return;
    SDL_Vertex* v[4] = {&vertices[corner[0]], &vertices[corner[1]], &vertices[corner[2]], &vertices[corner[3]]};
    float x0 = v[0]->position.x, x1 = x0, y0 = v[0]->position.y, y1 = y0, u0 = v[0]->tex_coord.x, u1 = u0,
          t0 = v[0]->tex_coord.y, t1 = t0;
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
    const SDL_Rect source{0, 0, static_cast<int>(std::lround((u1 - u0) * static_cast<float>(textureWidth))),
                          static_cast<int>(std::lround((t1 - t0) * static_cast<float>(textureHeight)))};
    const float w = std::round(x1 - x0), h = std::round(y1 - y0);
    if (WorthAScaledCopy(source, static_cast<int>(w), static_cast<int>(h))) {
      const float left = std::round(x0), top = std::round(y0);
      for (const SDL_Vertex* q : v)
        if (!(Near(q->position.x, x0, kPixel) || Near(q->position.x, x1, kPixel)) ||
            !(Near(q->position.y, y0, kPixel) || Near(q->position.y, y1, kPixel)))
          return;  // rotated or skewed
      for (SDL_Vertex* q : v) {
        q->position.x = Near(q->position.x, x1, kPixel) ? left + w : left;
        q->position.y = Near(q->position.y, y1, kPixel) ? top + h : top;
      }
      return;
    }
  }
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
  for (std::size_t at = 0; at < count; ++at) {
    SDL_FPoint& p = vertices[indices[at]].position;
    p.x = std::round(p.x);
    p.y = std::round(p.y);
  }
}

// A GPU that OpenGL could drive: a kernel render node or NVIDIA's device.
bool HasGpuDevice() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidiactl", error);
}

// Mesa's CPU rasterisers, as their GL_RENDERER strings name them.
bool IsSoftwareRasteriser(std::string glRenderer) {
  for (char& c : glRenderer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

struct Renderer::Impl {
  RendererOptions options;
  int width = 0;
  int height = 0;
  // Declared so that they are destroyed in the order SDL needs: textures, renderer, surface, window, video.
  VideoSubsystem video;
  SdlPtr<SDL_Window> windowHandle;
  std::unique_ptr<void, FreeDeleter> surfacePixels;  // the offscreen target's, freed after its surface
  SdlPtr<SDL_Surface> surfaceHandle;  // offscreen target
  SdlPtr<SDL_Renderer> rendererHandle;
  SdlPtr<SDL_Texture> targetHandle;  // screen-sized target in window mode
  std::unordered_map<const Texture*, CachedTexture> textures;
  std::vector<CopyQuad> copies;
  struct PartBuffer {
    SdlPtr<SDL_Texture> texture;
    int width = 0, height = 0;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    uint64_t usedInFrame = 0;  // the rasterised frame that last took it
  };
  std::deque<PartBuffer> parts;  // StretchVisiblePart's and faded layers', reused frame to frame
  // A fading group's, screen-sized: made with the renderer and kept, so the first fade does not
  // pay for fresh memory (thousands of page faults) inside its frame.
  SdlPtr<SDL_Texture> layer;
  SDL_Texture* layerReturn = nullptr;  // the target the layer's group is drawn over
  PixelRect layerArea;
  std::vector<uint32_t> layerBand;  // a band of the layer read back to be blended on the CPU
  int layerDepth = 0;
  uint8_t layerAlpha = 255;
  bool layerOpen = false;
  // Recording: per open group, whether it has a layer; the fades of those drawn per child instead.
  std::vector<char> groupLayered;
  std::vector<float> groupAlphas;
  int layeredGroups = 0;
  // This frame's stretched parts of pictures, by what they are a part of.
  struct StretchedPart {
    const CachedTexture* texture;
    SDL_Rect source;
    int width, height;
    SDL_Color tint;
    Uint32 format;
    PixelRect area;  // in the stretched picture's pixels
    SDL_Texture* into;
  };
  std::vector<StretchedPart> stretched;
  std::vector<char> hidden;  // per command of the frame being rasterised
  // Partial redraws. Per command of the frame being rasterised: the target pixels it may touch,
  // whether SDL draws it alike under any clip (fills and 1:1 copies; stretches and triangles
  // round differently when cut), and whether a full redraw would draw it differently from the
  // pixels it left (its kept copy is due). `damage` holds the disjoint rectangles redrawn.
  std::vector<PixelRect> bounds;
  std::vector<char> clipExact;
  std::vector<char> due;
  std::vector<PixelRect> damage;
  std::optional<PixelRect> region;  // the damage rectangle being redrawn; every clip is cut to it
  // Opaque upright rectangles of the frame, as FindHidden found them, and the command that paints each.
  struct Cover {
    PixelRect rect;
    std::size_t by = 0;
  };
  std::vector<Cover> covers;
  std::size_t executing = 0;            // the command being drawn, so only later covers hide its parts
  std::vector<PixelRect> pieces;  // what a draw shows around the covers over it
  std::vector<PixelRect> hits;
  std::vector<int> edges;
  std::vector<std::pair<int, int>> spans;
  std::vector<uint8_t> uploadScratch;
  // Per colour of a translucent fill, what SDL's blend makes of each level of each byte of a pixel.
  struct BlendTable {
    Uint32 format = 0;
    SDL_Color colour{};
    bool exact = false;  // the bytes blend apart, so the table gives SDL's very pixels
    std::array<uint32_t, 4 * 256> bytes{};
    // When every byte's table is level * scale / 255 (rounded down) + offset, as SDL's blend
    // computes it: the same sums done sixteen bytes at a time.
    bool arithmetic = false;
    std::array<uint16_t, 4> scale{}, offset{};
  };
  std::vector<BlendTable> blendTables;
  // Big pixel loops of a frame (a zoom step's stretch, a darkened picture) run on a few cores.
  RowBands bands;
  RecordedFrame recording;
  RecordedFrame shown;   // what the target holds
  bool shownValid = false;
  uint64_t frame = 0;    // rasterised frames
  bool software = false;  // scaling is paid per pixel on the CPU
  std::string choice;     // why the window has the renderer it has
  bool presentPending = true;  // the window must show the target again though no pixel changed
  std::vector<SDL_Rect> presentRects;
  int presentedWidth = 0, presentedHeight = 0;  // the window size of the last present
  RenderStats stats;
  // Views of the handles above.
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  // Software window mode with the window at the screen's size: frames are drawn straight into
  // the window's framebuffer, which keeps them between presents, instead of into `target` and
  // copied over at every present.
  bool direct = false;
  // The layout of the pixels drawn on: a window's framebuffer may have no alpha.
  Uint32 screenFormat = SDL_PIXELFORMAT_ARGB8888;

  bool CreateOffscreen() {
    // SDL would zero a surface of its own page by page; calloc'd pages are mapped when first drawn
    // on, so a run that never draws pays nothing for its screen.
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    surfacePixels.reset(std::calloc(pitch * static_cast<std::size_t>(height), 1));
    if (!surfacePixels)
      SDL_OutOfMemory();
    else
      surfaceHandle.reset(SDL_CreateRGBSurfaceWithFormatFrom(surfacePixels.get(), width, height, 32,
                                                             static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888));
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

  bool CreateWindowed() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(fmt::format("Renderer: cannot start SDL video: {}", SDL_GetError()));
      return false;
    }
    video.started = true;
    // Without a display SDL falls back to a driver that shows nothing: a window there would run
    // unseen until killed. Only an explicit SDL_VIDEODRIVER asks for that.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(chosen && *chosen)) {
      Log::Error(fmt::format("Renderer: no display to open a window on (SDL fell back to its '{}' video driver)", driver));
      return false;
    }
    // Portrait screens are taller than most desktops: scale the window down to fit, keeping the aspect.
    double scale = 1.0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      scale = std::min({1.0, 0.95 * usable.w / width, 0.92 * usable.h / height});
    }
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

  // The screen-sized texture frames are drawn into when they cannot go straight into the window.
  bool MakeTarget() {
    targetHandle.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    target = targetHandle.get();
    if (!target || SDL_SetRenderTarget(renderer, target) != 0) {
      Log::Error(fmt::format("Renderer: cannot create the {}x{} screen target: {}", width, height, SDL_GetError()));
      return false;
    }
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    // The screen replaces the window's pixels: blending it over the cleared window would cost a
    // per-pixel pass for the same picture.
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    return true;
  }

  // The window's renderer: SDL_RENDER_DRIVER when set, else the accelerated one unless its OpenGL
  // is rasterised on the CPU (then presenting through GL costs more than drawing in software and
  // copying into the window's own framebuffer), else software. Logs the choice and why.
  bool CreateWindowRenderer() {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && *forced) {
      if (std::string_view(forced) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      rendererHandle.reset(SDL_CreateRenderer(window, -1, flags));
      if (!rendererHandle) rendererHandle.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
      choice = fmt::format("SDL_RENDER_DRIVER={} asks for it", forced);
    } else {
      if (!HasGpuDevice()) {
        // Probing would load the CPU rasteriser (tens of MiB) only to turn it down.
        choice = "no GPU device, so OpenGL would be rasterised on the CPU";
      } else if (rendererHandle.reset(SDL_CreateRenderer(window, -1, flags)); !rendererHandle) {
        choice = fmt::format("no accelerated renderer ({})", SDL_GetError());
      } else if (const std::string gl = OpenGlRenderer(rendererHandle.get()); IsSoftwareRasteriser(gl)) {
        rendererHandle.reset();
        choice = fmt::format("OpenGL is rasterised on the CPU ({})", gl);
      } else {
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

  // The GL_RENDERER string of an OpenGL renderer's context; empty for other drivers.
  static std::string OpenGlRenderer(SDL_Renderer* candidate) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(candidate, &info) != 0 || !info.name) return {};
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string{};
  }

  // The letterboxed screen inside the window, in window coordinates, and its scale.
  void Viewport(float& x, float& y, float& scale) const {
    x = y = 0;
    scale = 1;
    if (!window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    LetterboxViewport({static_cast<float>(ww), static_cast<float>(wh)},
                      {static_cast<float>(width), static_cast<float>(height)}, x, y, scale);
  }

  CachedTexture* Upload(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
    CachedTexture& entry = textures[texture.get()];
    // A new texture at the address of a dead one is not the cached one.
    if (entry.texture && entry.owner.lock() != texture) entry = {};
    if (entry.texture && entry.version == texture->Version()) return &entry;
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
        textures.erase(texture.get());
        return nullptr;
      }
      SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
    }
    entry.scaled.clear();  // made from the old pixels
    entry.regions.clear();
    const int pitch = texture->Width() * 4;
    if (const std::unique_ptr<Texture::ScreenPixels> ready = texture->TakeScreenPixels();
        ready && ready->argb.size() == static_cast<std::size_t>(texture->Width()) * texture->Height()) {
      // Converted and scanned where it was decoded: the upload is one copy.
      SDL_UpdateTexture(entry.texture.get(), nullptr, ready->argb.data(), pitch);
      entry.opaque = ready->opaque;
      entry.uniform = std::nullopt;
      if (ready->uniform) {
        const uint32_t word = *ready->uniform;
        entry.uniform = SDL_Color{static_cast<Uint8>(word >> 16), static_cast<Uint8>(word >> 8), static_cast<Uint8>(word), 255};
      }
    } else {
      uploadScratch.resize(texture->Pixels().size());
      SDL_ConvertPixels(texture->Width(), texture->Height(), SDL_PIXELFORMAT_RGBA32, texture->Pixels().data(), pitch,
                        SDL_PIXELFORMAT_ARGB8888, uploadScratch.data(), pitch);
      SDL_UpdateTexture(entry.texture.get(), nullptr, uploadScratch.data(), pitch);
      entry.opaque = AllOpaque(texture->Pixels());
      entry.uniform = entry.opaque ? UniformColour(texture->Pixels()) : std::nullopt;
    }
    entry.owner = texture;
    entry.version = texture->Version();
    entry.width = texture->Width();
    entry.height = texture->Height();
    ++stats.uploads;
    return &entry;
  }

  void Collect() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.owner.expired()) {
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    stats.cachedTextures = static_cast<int>(textures.size());
    stats.scaledCopies = 0;
    stats.scaledPixels = 0;
    for (const auto& [key, entry] : textures)
      for (const ScaledCopy& copy : entry.scaled) {
        if (!copy.texture) continue;
        ++stats.scaledCopies;
        stats.scaledPixels += static_cast<int64_t>(copy.held.w) * copy.held.h;
      }
  }

  // The target pixels a clip (screen space) lets through; the whole target without one.
  PixelRect ClipPixels(const std::optional<Rect>& clip) const {
    if (!clip) return {0, 0, width, height};
    int x0 = static_cast<int>(std::lround(clip->x)), x1 = static_cast<int>(std::lround(clip->XMax()));
    int y0 = height - static_cast<int>(std::lround(clip->YMax())), y1 = height - static_cast<int>(std::lround(clip->y));
    return {std::clamp(x0, 0, width), std::clamp(y0, 0, height), std::clamp(x1, 0, width), std::clamp(y1, 0, height)};
  }

  // False when the clip leaves nothing to draw.
  bool ApplyClip(const std::optional<Rect>& clip) {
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

  // Keeps `cover` (painted by command `by`), or in place of the smallest kept when there are many.
  void AddCover(const PixelRect& cover, std::size_t by) {
    constexpr std::size_t kCovers = 128;  // a list's rows and their panels' slices
    if (cover.Empty()) return;
    if (covers.size() < kCovers) {
      covers.push_back({cover, by});
      return;
    }
    auto smallest = std::min_element(covers.begin(), covers.end(),
                                     [](const Cover& a, const Cover& b) { return a.rect.Area() < b.rect.Area(); });
    if (smallest->rect.Area() < cover.Area()) *smallest = {cover, by};
  }

  // Marks in `hidden` the commands that a later opaque upright rectangle covers whole, so their
  // pixels would all be painted over (a background under a full-screen panel). Inside the clip the
  // covers are shrunk by a pixel and what they hide is grown by one, so edge rules cannot tell.
  // A mesh drawn as copies (a nine-slice) covers with its opaque slices, exactly where they land.
  void FindHidden(const RecordedFrame& recorded) {
    hidden.assign(recorded.commands.size(), 0);
    bounds.assign(recorded.commands.size(), PixelRect{});
    covers.clear();
    int groupDepth = 0;  // walking back: inside a fading group's layer, whose pixels are not final
    for (std::size_t i = recorded.commands.size(); i-- > 0;) {
      const DrawCommand& command = recorded.commands[i];
      if (command.group) {
        groupDepth += command.group == 2 ? 1 : (groupDepth > 0 ? -1 : 0);
        continue;
      }
      const SDL_Vertex* v = recorded.vertices.data() + command.firstVertex;
      float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
      bool opaqueColour = true;
      for (std::size_t k = 0; k < command.vertexCount; ++k) {
        x0 = std::min(x0, v[k].position.x);
        x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y);
        y1 = std::max(y1, v[k].position.y);
        opaqueColour = opaqueColour && v[k].color.a == 255;
      }
      const PixelRect clip = ClipPixels(command.clipped ? std::optional<Rect>(command.clip) : std::nullopt);
      const PixelRect drawn = PixelRect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                                        static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1}
                                  .Cut(clip);
      bounds[i] = drawn;
      bool covered = false;
      for (std::size_t c = 0; c < covers.size() && !covered; ++c) covered = drawn.Inside(covers[c].rect);
      if (covered) {
        hidden[i] = 1;
        continue;
      }
      if (!opaqueColour || groupDepth > 0) continue;  // a faded opaque rectangle hides nothing
      if (command.indexCount > 6) {
        if (software) AddSliceCovers(recorded, command, i, clip);
        continue;
      }
      if (command.indexCount != 6) continue;
      int corner[4];
      if (!QuadCorners(recorded.indices.data() + command.firstIndex, 0, corner)) continue;
      bool upright = true;
      for (int c : corner)
        upright = upright && (Near(v[c].position.x, x0, 1e-3f) || Near(v[c].position.x, x1, 1e-3f)) &&
                  (Near(v[c].position.y, y0, 1e-3f) || Near(v[c].position.y, y1, 1e-3f));
      if (!upright) continue;
      if (command.texture) {
        const CachedTexture* cached = Upload(command.texture);
        if (!cached || !cached->opaque) continue;
      }
      // Edges at or past the clip (the screen's edge, a scroll view's) are cut exactly there.
      const PixelRect cover{x0 <= static_cast<float>(clip.x0) ? clip.x0 : static_cast<int>(std::ceil(x0)) + 1,
                            y0 <= static_cast<float>(clip.y0) ? clip.y0 : static_cast<int>(std::ceil(y0)) + 1,
                            x1 >= static_cast<float>(clip.x1) ? clip.x1 : static_cast<int>(std::floor(x1)) - 1,
                            y1 >= static_cast<float>(clip.y1) ? clip.y1 : static_cast<int>(std::floor(y1)) - 1};
      AddCover(cover, i);
    }
  }

  // The opaque quads of a mesh drawn as copies: fills and copies of opaque texels land on exactly
  // their whole-pixel rectangles.
  void AddSliceCovers(const RecordedFrame& recorded, const DrawCommand& command, std::size_t at, const PixelRect& clip) {
    CachedTexture* cached = command.texture ? Upload(command.texture) : nullptr;
    if (command.texture && !cached) return;
    if (!AsCopies(recorded.vertices.data() + command.firstVertex, recorded.indices.data() + command.firstIndex,
                  command.indexCount, cached ? cached->width : 0, cached ? cached->height : 0))
      return;
    for (const CopyQuad& quad : copies) {
      if (quad.flip != SDL_FLIP_NONE) continue;
      if (cached && !RegionOf(*cached, quad.source).opaque) continue;
      const PixelRect rect = PixelRectOf(quad.destination).Cut(clip);
      AddCover(rect, at);
    }
  }

  static PixelRect PixelRectOf(const SDL_FRect& r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::floor(r.x + r.w)),
            static_cast<int>(std::floor(r.y + r.h))};
  }

  // Fills `pieces` with what of `area` no cover painted after the command being drawn hides, in
  // bands of rows (a list's background: the gaps between rows, their panels' rounded corners);
  // false when no cover meets it (draw it whole) or it falls into too many pieces to pay off.
  bool VisiblePieces(const PixelRect& area) {
    constexpr std::size_t kMaxPieces = 96;
    hits.clear();
    for (const Cover& cover : covers)
      if (cover.by > executing && cover.rect.Meets(area)) hits.push_back(cover.rect.Cut(area));
    if (hits.empty()) return false;
    edges.clear();
    edges.push_back(area.y0);
    edges.push_back(area.y1);
    for (const PixelRect& hit : hits) {
      edges.push_back(hit.y0);
      edges.push_back(hit.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    pieces.clear();
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
      const int y0 = edges[e], y1 = edges[e + 1];
      spans.clear();
      for (const PixelRect& hit : hits)
        if (hit.y0 <= y0 && hit.y1 >= y1) spans.push_back({hit.x0, hit.x1});
      std::sort(spans.begin(), spans.end());
      auto show = [&](int x0, int x1) {
        // The same columns as a piece of the band above: that piece grows down instead.
        for (PixelRect& piece : pieces)
          if (piece.x0 == x0 && piece.x1 == x1 && piece.y1 == y0) {
            piece.y1 = y1;
            return;
          }
        pieces.push_back({x0, y0, x1, y1});
      };
      int x = area.x0;
      for (const auto& [from, to] : spans) {
        if (from > x) show(x, from);
        x = std::max(x, to);
      }
      if (x < area.x1) show(x, area.x1);
      if (pieces.size() > kMaxPieces) return false;
    }
    return true;
  }

  SDL_FPoint ToTarget(Vector2 screen) const { return {screen.x, static_cast<float>(height) - screen.y}; }

  // Fills `copies` when every quad of the mesh (already in `vertices`, target space) is an upright
  // rectangle with an upright texture rectangle and one colour; false leaves it to the triangles.
  bool AsCopies(const SDL_Vertex* vertices, const int* indexData, std::size_t indexCount, int textureWidth,
                int textureHeight) {
    copies.clear();
    if (indexCount % 6 != 0) return false;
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
        if (q->color.r != c.r || q->color.g != c.g || q->color.b != c.b || q->color.a != c.a) return false;
      }
      if (!topLeft || !bottomRight || topLeft == bottomRight) return false;
      // The texture rectangle must follow the same axes: u along x, v along y at every corner.
      for (const SDL_Vertex* q : v) {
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
      if (px1 <= px0 || py1 <= py0) continue;  // covers no pixel centre
      CopyQuad quad;
      quad.destination = {px0, py0, px1 - px0, py1 - py0};
      quad.color = v[0]->color;
      if (textureWidth > 0) {
        float u0 = topLeft->tex_coord.x * tw, u1 = bottomRight->tex_coord.x * tw;
        float t0 = topLeft->tex_coord.y * th, t1 = bottomRight->tex_coord.y * th;
        if (u0 > u1) {
          std::swap(u0, u1);
          quad.flip = static_cast<SDL_RendererFlip>(quad.flip | SDL_FLIP_HORIZONTAL);
        }
        if (t0 > t1) {
          std::swap(t0, t1);
          quad.flip = static_cast<SDL_RendererFlip>(quad.flip | SDL_FLIP_VERTICAL);
        }
        const float su0 = std::round(u0), su1 = std::round(u1), st0 = std::round(t0), st1 = std::round(t1);
        // Partial texels (and repeats past the edge) are for the triangles to sample.
        if (!Near(u0, su0, kTexel) || !Near(u1, su1, kTexel) || !Near(t0, st0, kTexel) || !Near(t1, st1, kTexel))
          return false;
        if (su0 < 0 || st0 < 0 || su1 > tw || st1 > th || su1 <= su0 || st1 <= st0) return false;
        quad.source = {static_cast<int>(su0), static_cast<int>(st0), static_cast<int>(su1 - su0),
                       static_cast<int>(st1 - st0)};
      }
      copies.push_back(quad);
    }
    return true;
  }

  // The texture's pixels where SDL keeps them (software textures are streaming), for the scaler.
  static bool ReadableTexels(CachedTexture& texture, const SDL_Rect& source, const uint8_t*& at, int& pitch) {
    void* pixels = nullptr;
    if (SDL_LockTexture(texture.texture.get(), nullptr, &pixels, &pitch) != 0) return false;
    SDL_UnlockTexture(texture.texture.get());  // a software texture's pixels stay where they are
    at = static_cast<const uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(source.y) * pitch + source.x * 4;
    return true;
  }

  // Stretches `source` to w x h (the part at partX, partY of partW x partH) bilinearly and tinted into `into`.
  // Written at intoX, intoY of `into`.
  bool StretchInto(CachedTexture& texture, const SDL_Rect& source, int w, int h, int partX, int partY, int partW,
                   int partH, SDL_Color tint, SDL_Texture* into, int intoX = 0, int intoY = 0) {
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

  // The texels of `source` with their colour multiplied by `tint` into `into`, as SDL's
  // modulating copy writes them.
  static bool TintInto(CachedTexture& texture, const SDL_Rect& source, SDL_Color tint, SDL_Texture* into) {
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

  // Whether a draw of `source` onto `destination` in `tint` goes through a copy kept at that size,
  // tint baked in: a big stretch, or a tinted texture at its own size (or stretched, when `opaque`).
  // Small stretches of transparent texels stay tinted per pixel: SDL's stretch rounds them two
  // levels away from its own tinted stretch.
  bool KeepsCopy(const SDL_Rect& source, const SDL_FRect& destination, SDL_Color tint, bool opaque) const {
    // SDL's software renderer draws copies at the truncated size, so this copy is what it would stretch to.
    const int w = static_cast<int>(destination.w), h = static_cast<int>(destination.h);
    if (!software || w <= 0 || h <= 0 || w > 2 * width || h > 2 * height) return false;
    if (WorthAScaledCopy(source, w, h)) return true;
    const bool oneToOne = w == source.w && h == source.h;
    return Tinted(tint) && (oneToOne || opaque) && w * h >= kTintedCopyMinPixels;
  }

  // Whether a quad is stretched by StretchBilinear (in part or into its kept copy) rather than by
  // SDL's copy: a lone quad is a picture; a nine-slice's parts keep SDL's stretch, which their
  // seams are drawn by.
  bool Bilinear(const SDL_Rect& source, const SDL_FRect& destination, bool lone) const {
    return software && lone && WorthAScaledCopy(source, static_cast<int>(destination.w), static_cast<int>(destination.h));
  }

  // The layout of a picture's stretched pixels: the screen's own when they replace what is below
  // (a window's framebuffer may have no alpha), so that copying them converts nothing.
  Uint32 PictureFormat(bool bilinear, bool opaque, Uint8 alpha) const {
    return bilinear && opaque && alpha == 255 ? screenFormat : SDL_PIXELFORMAT_ARGB8888;
  }

  static ScaledCopy* FindScaled(CachedTexture& texture, const SDL_Rect& source, const SDL_FRect& destination,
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

  // The pixels of a w x h stretch landing at `destination` that the clip and the target let
  // through, in the stretch's own pixels; the whole stretch when it lands between pixels.
  PixelRect ShownPart(const SDL_FRect& destination, int w, int h, const std::optional<Rect>& clip) const {
    const int x = static_cast<int>(std::floor(destination.x)), y = static_cast<int>(std::floor(destination.y));
    if (static_cast<float>(x) != destination.x || static_cast<float>(y) != destination.y) return {0, 0, w, h};
    const PixelRect shown = PixelRect{x, y, x + w, y + h}.Cut(ClipPixels(clip));
    if (shown.Empty()) return {};
    return {shown.x0 - x, shown.y0 - y, shown.x1 - x, shown.y1 - y};
  }

  // What a bilinear copy of a w x h stretch holds when `shown` is what shows of it: a zoomed picture
  // would keep up to four times the pixels on screen, so only those and a margin of an eighth of
  // them on each side are kept, moved around the view when a pan leaves them. A picture that
  // mostly shows is kept whole.
  static SDL_Rect HeldPart(const PixelRect& shown, int w, int h) {
    const int sw = shown.x1 - shown.x0, sh = shown.y1 - shown.y0;
    const int hw = std::min(w, sw + sw / 4), hh = std::min(h, sh + sh / 4);
    if (shown.Empty() || 3LL * hw * hh > 2LL * w * h) return {0, 0, w, h};
    return PlacedAround(shown, hw, hh, w, h);
  }

  // A hw x hh part of a w x h stretch centred on `shown` as far as the stretch's edges let it.
  static SDL_Rect PlacedAround(const PixelRect& shown, int hw, int hh, int w, int h) {
    const int x = std::clamp(shown.x0 - (hw - (shown.x1 - shown.x0)) / 2, 0, w - hw);
    const int y = std::clamp(shown.y0 - (hh - (shown.y1 - shown.y0)) / 2, 0, h - hh);
    return {x, y, hw, hh};
  }

  static bool Holds(const SDL_Rect& held, const PixelRect& shown) {
    return shown.Empty() || shown.Inside({held.x, held.y, held.x + held.w, held.y + held.h});
  }

  // Makes a bilinear copy hold `next` (of its held part's size): the pixels the old and the new
  // part share move to their new place and only the rest is stretched, as every pixel of the
  // stretch depends only on its place in it.
  bool MoveHeld(CachedTexture& texture, const ScaledCopy& copy, const SDL_Rect& next) {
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

  // The kept copy of `source` at the destination's pixel size with `tint` baked in, when
  // KeepsCopy says so; null draws it the direct way. A bilinear copy may hold only the part
  // around what `clip` shows (its `held`).
  const ScaledCopy* ScaledFor(CachedTexture& texture, const SDL_Rect& source, const SDL_FRect& destination,
                              SDL_Color tint, bool bilinear, bool opaque, const std::optional<Rect>& clip) {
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

  // A texture for this frame's stretched parts, at least w x h; each draw of a frame gets its own,
  // so none is written while an earlier draw still reads it.
  SDL_Texture* PartTexture(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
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

  // A big picture stretched to a size not kept (yet): only the pixels the clip and the target let
  // through are stretched, then copied 1:1. False leaves it to SDL's stretch.
  bool StretchVisiblePart(CachedTexture& texture, const CopyQuad& quad, const std::optional<Rect>& clip) {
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

  // What the texels of `source` are, found once per texture version; software only (the scan
  // reads the texture where SDL keeps it). Kept for a few rectangles per texture.
  CachedTexture::Region RegionOf(CachedTexture& texture, const SDL_Rect& source) {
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

  // The pixels being drawn on, when the CPU may write them itself: the offscreen surface or the
  // window's framebuffer, not a texture.
  SDL_Surface* DrawnSurface() const {
    if (SDL_GetRenderTarget(renderer)) return nullptr;
    if (surfaceHandle) return surfaceHandle.get();
    return direct && window ? SDL_GetWindowSurface(window) : nullptr;
  }

  // What SDL's blended fill in `colour` makes of every level of every byte, learnt by letting it
  // fill a strip of all the levels, and checked on a strip of mixed pixels. Null when there is
  // none yet and `make` is false.
  const BlendTable* BlendTableFor(Uint32 format, SDL_Color colour, bool make) {
    for (const BlendTable& table : blendTables)
      if (table.format == format && table.colour.r == colour.r && table.colour.g == colour.g &&
          table.colour.b == colour.b && table.colour.a == colour.a)
        return &table;
    if (!make) return nullptr;
    constexpr std::size_t kTables = 32;  // a fade's steps come and go
    if (blendTables.size() >= kTables) blendTables.erase(blendTables.begin());
    BlendTable& table = blendTables.emplace_back();
    table.format = format;
    table.colour = colour;
    SdlPtr<SDL_Surface> probe(SDL_CreateRGBSurfaceWithFormat(0, 256, 2, 32, format));
    if (!probe || probe->format->BytesPerPixel != 4 || SDL_MUSTLOCK(probe.get())) return &table;
    auto row = [&](int y) {
      return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(probe->pixels) + static_cast<std::ptrdiff_t>(y) * probe->pitch);
    };
    auto mixed = [](uint32_t k) {
      return k | ((k * 7 + 3) & 0xff) << 8 | ((k * 13 + 5) & 0xff) << 16 | (255 - k) << 24;
    };
    for (uint32_t k = 0; k < 256; ++k) {
      row(0)[k] = k * 0x01010101u;
      row(1)[k] = mixed(k);
    }
    SdlPtr<SDL_Renderer> blender(SDL_CreateSoftwareRenderer(probe.get()));
    if (!blender) return &table;
    SDL_SetRenderDrawBlendMode(blender.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(blender.get(), colour.r, colour.g, colour.b, colour.a);
    if (SDL_RenderFillRect(blender.get(), nullptr) != 0) return &table;
    SDL_RenderFlush(blender.get());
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
      for (uint32_t scale : {255u - colour.a, 0u}) {
        found = true;
        for (uint32_t k = 0; k < 256 && found; ++k) {
          const uint32_t x = k * scale;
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

  // Pixels [x0, x1) of a row blended by `table`, exactly as SDL's fill in its colour blends them.
  static void BlendRow(uint32_t* p, int x0, int x1, const BlendTable& table) {
    const uint32_t* t = table.bytes.data();
    int col = x0;
#if defined(__SSE2__)
    if (table.arithmetic) {
      const __m128i scale = _mm_setr_epi16(table.scale[0], table.scale[1], table.scale[2], table.scale[3],
                                           table.scale[0], table.scale[1], table.scale[2], table.scale[3]);
      const __m128i offset = _mm_setr_epi16(table.offset[0], table.offset[1], table.offset[2], table.offset[3],
                                            table.offset[0], table.offset[1], table.offset[2], table.offset[3]);
      const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
      auto blend = [&](__m128i half) {
        const __m128i x = _mm_mullo_epi16(half, scale);  // at most 255 * 255: no overflow
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8), offset);
      };
      for (; col + 4 <= x1; col += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + col));
        const __m128i out = _mm_packus_epi16(blend(_mm_unpacklo_epi8(v, zero)), blend(_mm_unpackhi_epi8(v, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + col), out);
      }
    }
#endif
    for (; col < x1; ++col) {
      const uint32_t v = p[col];
      p[col] = t[v & 0xff] | t[256 + ((v >> 8) & 0xff)] | t[512 + ((v >> 16) & 0xff)] | t[768 + (v >> 24)];
    }
  }

  // A translucent fill blended here by table, the pixels SDL's fill gives: SDL divides per byte
  // per pixel, which made a darkened picture cost milliseconds. False leaves it to SDL.
  bool BlendFill(const SDL_FRect& destination, SDL_Color colour) {
    SDL_Surface* surface = DrawnSurface();
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    // Whole pixels as SDL's software renderer takes them, cut to its clip.
    const int x = static_cast<int>(destination.x), y = static_cast<int>(destination.y);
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

  // A spotlight's ring drawn here, pixel by pixel from its circle, where the pixels are the CPU's
  // to write: SDL's triangles visit every pixel of each one's bounds, half a millisecond per
  // spotlight. Its dark part blends as the fills beside it do; the soft edge fades linearly, as
  // the triangles' colours do. False leaves it to the triangles.
  bool DrawRing(const DrawCommand::Ring& ring, const std::optional<Rect>& clip) {
    SDL_Surface* surface = DrawnSurface();
    if (!surface || SDL_MUSTLOCK(surface)) return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const BlendTable* table = BlendTableFor(format, ring.dark, true);
    if (!table || !table->exact) return false;
    if (!ApplyClip(clip)) return true;
    PixelRect rect{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(renderer)) {
      SDL_Rect cut{};
      SDL_RenderGetClipRect(renderer, &cut);
      rect = rect.Cut({cut.x, cut.y, cut.x + cut.w, cut.y + cut.h});
    }
    if (rect.Empty()) return true;
    SDL_RenderFlush(renderer);  // what was drawn before lands first
    const float r2 = ring.radius * ring.radius, i2 = ring.inner > 0 ? ring.inner * ring.inner : 0;
    const float soft = ring.radius - std::max(ring.inner, 0.0f);
    // Bytes from the lowest: blue, green, red, then alpha (or unused) in both layouts.
    const uint32_t source[4] = {ring.dark.b, ring.dark.g, ring.dark.r, 255};
    auto div255 = [](uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
    bands.Run(rect.y1 - rect.y0, kBlendBandRows, [&](int b0, int b1) {
      for (int y = rect.y0 + b0; y < rect.y0 + b1; ++y) {
        uint32_t* p = SurfaceRow(surface, y);
        const float dy = (static_cast<float>(y) + 0.5f - ring.cy) / ring.sy, dy2 = dy * dy;
        if (dy2 >= r2) {
          BlendRow(p, rect.x0, rect.x1, *table);
          continue;
        }
        // Pixels well outside the circle's chord on this row are dark for sure: blended as a span.
        const float half = std::sqrt(r2 - dy2) * ring.sx;
        const int xa = std::clamp(static_cast<int>(std::floor(ring.cx - half)) - 1, rect.x0, rect.x1);
        const int xb = std::clamp(static_cast<int>(std::ceil(ring.cx + half)) + 1, xa, rect.x1);
        BlendRow(p, rect.x0, xa, *table);
        for (int x = xa; x < xb; ++x) {
          const float dx = (static_cast<float>(x) + 0.5f - ring.cx) / ring.sx, d2 = dx * dx + dy2;
          if (d2 <= i2) continue;
          if (d2 >= r2) {
            BlendRow(p, x, x + 1, *table);
            continue;
          }
          const uint32_t v = p[x];
          const float share = soft > 0 ? (std::sqrt(d2) - ring.inner) / soft : 1;
          const uint32_t a = static_cast<uint32_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * ring.dark.a));
          uint32_t out = 0;
          for (int byte = 0; byte < 4; ++byte) {
            const uint32_t d = (v >> (8 * byte)) & 0xff;
            out |= std::min<uint32_t>(255, div255(d * (255 - a)) + div255(source[byte] * a)) << (8 * byte);
          }
          p[x] = out;
        }
        BlendRow(p, xb, rect.x1, *table);
      }
    });
    return true;
  }

  // Draws a fill or 1:1 copy onto `destination` only around the covers painted after it (a list's
  // background between its rows' panels): cut by any clip, such draws give the same pixels.
  // `write` puts the pixels of a rectangle on a surface the CPU may write (false: SDL draws them);
  // SDL's opaque fill and copy stream past the cache, then whatever is drawn over them reads them back.
  // Returns SDL's result; `drew` is false when the covers hide all of it.
  template <class Draw, class Write>
  int DrawAround(const SDL_FRect& destination, const PixelRect& allowed, const std::optional<Rect>& clip, bool& drew,
                 Draw&& draw, Write&& write) {
    drew = true;
    const PixelRect area = PixelRectOf(destination).Cut(allowed);
    const bool cut = software && !covers.empty() && !area.Empty() && VisiblePieces(area);
    if (!cut) pieces.assign(1, area);
    if (SDL_Surface* surface = software ? DrawnSurface() : nullptr;
        surface && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) && surface->w == width &&
        surface->h == height) {
      SDL_RenderFlush(renderer);  // what was drawn before lands first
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
      const SDL_Rect rect{piece.x0, piece.y0, piece.x1 - piece.x0, piece.y1 - piece.y0};
      SDL_RenderSetClipRect(renderer, &rect);
      result |= draw();
    }
    ApplyClip(clip);
    return result;
  }

  // Row `y` of a 32-bit surface.
  static uint32_t* SurfaceRow(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
  }

  void SubmitCopies(CachedTexture* texture, const std::optional<Rect>& clip) {
    if (copies.empty()) return;
    if (!ApplyClip(clip)) return;
    const PixelRect allowed = region ? ClipPixels(clip).Cut(*region) : ClipPixels(clip);
    for (const CopyQuad& quad : copies) {
      int result = 0;
      bool drew = true;
      // A slice of a panel may be opaque, or one colour, where its texture is not.
      const CachedTexture::Region texels = texture ? RegionOf(*texture, quad.source) : CachedTexture::Region{};
      if (!texture || texels.uniform) {
        SDL_Color colour = quad.color;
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
              if (colour.a != 255) return false;
              // The value SDL's opaque fill writes.
              const uint32_t value = SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a);
              for (int y = piece.y0; y < piece.y1; ++y)
                std::fill_n(SurfaceRow(surface, y) + piece.x0, piece.x1 - piece.x0, value);
              return true;
            });
        if (colour.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      } else {
        SDL_Texture* sdl = texture->texture.get();
        SDL_Rect source = quad.source;
        SDL_FRect destination = quad.destination;
        SDL_Color modulation = quad.color;
        if (quad.flip == SDL_FLIP_NONE) {
          const bool bilinear = Bilinear(quad.source, quad.destination, copies.size() == 1);
          if (const ScaledCopy* scaled =
                  ScaledFor(*texture, quad.source, quad.destination, quad.color, bilinear, texels.opaque, clip)) {
            sdl = scaled->texture.get();
            modulation.r = modulation.g = modulation.b = 255;
            source = {0, 0, scaled->held.w, scaled->held.h};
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
        SDL_SetTextureColorMod(sdl, modulation.r, modulation.g, modulation.b);
        SDL_SetTextureAlphaMod(sdl, modulation.a);
        SDL_SetTextureBlendMode(sdl, texels.opaque && quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (quad.flip != SDL_FLIP_NONE) {
          result = SDL_RenderCopyExF(renderer, sdl, &source, &destination, 0, nullptr, quad.flip);
        } else if (source.w == static_cast<int>(destination.w) && source.h == static_cast<int>(destination.h)) {
          const bool replaces = texels.opaque && modulation.r == 255 && modulation.g == 255 && modulation.b == 255 &&
                                modulation.a == 255;
          result = DrawAround(
              destination, allowed, clip, drew, [&] { return SDL_RenderCopyF(renderer, sdl, &source, &destination); },
              [&](const PixelRect& piece, SDL_Surface* surface) {
                // Opaque texels in the target's layout replace the pixels: a plain copy of rows.
                Uint32 layout = 0;
                if (!replaces || SDL_QueryTexture(sdl, &layout, nullptr, nullptr, nullptr) != 0 ||
                    layout != surface->format->format)
                  return false;
                void* pixels = nullptr;
                int pitch = 0;
                if (SDL_LockTexture(sdl, nullptr, &pixels, &pitch) != 0) return false;  // a target texture
                SDL_UnlockTexture(sdl);  // a software texture's pixels stay where they are
                const int dx = static_cast<int>(destination.x), dy = static_cast<int>(destination.y);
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
      if (drew) ++stats.drawCalls;
    }
  }

  void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t vertexCount, const int* indices,
              std::size_t indexCount, const std::optional<Rect>& clip) {
    if (vertexCount == 0 || indexCount == 0) return;
    if (!ApplyClip(clip)) return;
    if (SDL_RenderGeometry(renderer, texture, vertices, static_cast<int>(vertexCount), indices,
                           static_cast<int>(indexCount)) != 0) {
      Log::Error(fmt::format("Renderer: drawing failed: {}", SDL_GetError()));
    }
    ++stats.drawCalls;
  }

  // A fading group's layer: what the group draws lands on a transparent layer at full opacity
  // (blended there, it holds premultiplied colour), then the layer is turned back to straight
  // colour with the group's alpha and blended over the frame once. Fading each child instead
  // costs SDL's per-pixel alpha modulation for every child, and shows the children below
  // through each other.
  void OpenLayer(const RecordedFrame& recorded, std::size_t at) {
    if (layerDepth++ > 0) return;  // an inner group draws into the outer one as recorded
    layerArea = {};
    for (std::size_t j = at + 1, depth = 0; j < recorded.commands.size(); ++j) {
      const DrawCommand& c = recorded.commands[j];
      if (c.group == 1) ++depth;
      if (c.group == 2 && depth-- == 0) break;
      if (!c.group && !hidden[j]) layerArea = layerArea.Join(bounds[j]);
    }
    layerArea = layerArea.Cut({0, 0, width, height});
    if (region) layerArea = layerArea.Cut(*region);
    layerAlpha = recorded.commands[at].groupAlpha;
    layerOpen = false;
    if (layerArea.Empty()) return;
    if (!MakeLayer()) return;
    layerReturn = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, layer.get()) != 0) return;
    layerOpen = true;
    SDL_RenderSetClipRect(renderer, nullptr);
    const SDL_Rect area{layerArea.x0, layerArea.y0, layerArea.x1 - layerArea.x0, layerArea.y1 - layerArea.y0};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }

  bool MakeLayer() {
    if (layer) return true;
    layer.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!layer) Log::Error(fmt::format("Renderer: cannot make a {}x{} layer: {}", width, height, SDL_GetError()));
    return layer != nullptr;
  }

  // The layer blended straight onto the pixels it is drawn over, when the CPU may write them (the
  // offscreen surface, a window's framebuffer); false leaves it to SDL's blend.
  bool BlendLayerOnSurface(int bandRows) {
    SDL_SetRenderTarget(renderer, layerReturn);
    SDL_Surface* surface = DrawnSurface();
    if (!surface || SDL_MUSTLOCK(surface) ||
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888))
      return false;
    const PixelRect area = layerArea.Cut({0, 0, surface->w, surface->h});
    if (area.Empty()) return true;
    const int w = area.x1 - area.x0;
    layerBand.resize(static_cast<std::size_t>(w) * std::min(bandRows, area.y1 - area.y0));
    for (int y = area.y0; y < area.y1; y += bandRows) {
      const int h = std::min(bandRows, area.y1 - y);
      const SDL_Rect band{area.x0, y, w, h};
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

  void CloseLayer() {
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
      SDL_SetTextureAlphaMod(faded, 255);
      SDL_SetTextureBlendMode(faded, SDL_BLENDMODE_BLEND);
      if (SDL_RenderCopy(renderer, faded, &part, &area) != 0)
        Log::Error(fmt::format("Renderer: drawing failed: {}", SDL_GetError()));
    }
    ++stats.drawCalls;
  }

  void Execute(const RecordedFrame& recorded, const DrawCommand& command) {
    executing = static_cast<std::size_t>(&command - recorded.commands.data());
    if (command.group == 1) return OpenLayer(recorded, static_cast<std::size_t>(&command - recorded.commands.data()));
    if (command.group == 2) return CloseLayer();
    CachedTexture* cached = nullptr;
    if (command.texture) {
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

  // The pixels a recorded command may touch on the target, as FindHidden measures them.
  PixelRect DrawnBounds(const RecordedFrame& recorded, const DrawCommand& command) const {
    if (command.vertexCount == 0) return {};
    const SDL_Vertex* v = recorded.vertices.data() + command.firstVertex;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (std::size_t k = 1; k < command.vertexCount; ++k) {
      x0 = std::min(x0, v[k].position.x);
      x1 = std::max(x1, v[k].position.x);
      y0 = std::min(y0, v[k].position.y);
      y1 = std::max(y1, v[k].position.y);
    }
    return PixelRect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                     static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1}
        .Cut(ClipPixels(command.clipped ? std::optional<Rect>(command.clip) : std::nullopt));
  }

  // Whether an opaque rectangle of the frame paints every pixel of `rect`, so clearing it first is wasted.
  bool Covered(const PixelRect& rect) const {
    for (const Cover& cover : covers)
      if (rect.Inside(cover.rect)) return true;
    return false;
  }

  // Per drawn command of `recorded` (after FindHidden): whether it draws alike under any clip and
  // whether its kept copy is due. Marks the kept copies the frame still draws as used, as drawing them would.
  void Probe(const RecordedFrame& recorded) {
    const std::size_t n = recorded.commands.size();
    clipExact.assign(n, 0);
    due.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      if (hidden[i]) continue;
      const DrawCommand& command = recorded.commands[i];
      CachedTexture* cached = nullptr;
      if (command.texture && !(cached = Upload(command.texture))) {
        clipExact[i] = 1;  // draws nothing
        continue;
      }
      if (!AsCopies(recorded.vertices.data() + command.firstVertex, recorded.indices.data() + command.firstIndex,
                    command.indexCount, cached ? cached->width : 0, cached ? cached->height : 0))
        continue;  // triangles
      bool exact = true;
      for (const CopyQuad& quad : copies) {
        if (!cached) continue;  // a fill
        const CachedTexture::Region region = RegionOf(*cached, quad.source);
        if (region.uniform) continue;  // a fill
        if (quad.flip != SDL_FLIP_NONE) {
          exact = false;
          continue;
        }
        if (Bilinear(quad.source, quad.destination, copies.size() == 1)) {
          // Each pixel of a bilinear stretch depends only on its place in the whole, so a part
          // stretched under a clip and the kept copy show the same pixels.
          ScaledCopy* copy = FindScaled(*cached, quad.source, quad.destination, quad.color, true,
                                        PictureFormat(true, region.opaque, quad.color.a));
          if (copy && copy->texture) copy->lastUsed = frame;
          continue;
        }
        const bool oneToOne =
            quad.source.w == static_cast<int>(quad.destination.w) && quad.source.h == static_cast<int>(quad.destination.h);
        if (!KeepsCopy(quad.source, quad.destination, quad.color, region.opaque)) {
          if (!oneToOne) exact = false;
          continue;
        }
        ScaledCopy* copy = FindScaled(*cached, quad.source, quad.destination, quad.color, false, SDL_PIXELFORMAT_ARGB8888);
        if (copy && copy->texture) {
          copy->lastUsed = frame;  // a 1:1 copy of the kept one
          continue;
        }
        if (oneToOne) continue;  // its tinted copy is made as soon as it is drawn, whole or cut
        // A full redraw would start keeping this size, or make the copy now: drawn here too.
        exact = false;
        due[i] = 1;
      }
      clipExact[i] = exact ? 1 : 0;
    }
  }

  // Adds `rect` to the damage, joining rectangles that overlap so that no pixel is redrawn twice;
  // past a few rectangles the two whose join wastes least are joined.
  void AddDamage(PixelRect rect) {
    if (rect.Empty()) return;
    for (bool joined = true; joined;) {
      joined = false;
      for (std::size_t k = 0; k < damage.size(); ++k) {
        if (!damage[k].Meets(rect)) continue;
        rect = rect.Join(damage[k]);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(k));
        joined = true;
        break;
      }
    }
    damage.push_back(rect);
    constexpr std::size_t kMaxRects = 8;
    if (damage.size() <= kMaxRects) return;
    std::size_t bestA = 0, bestB = 1;
    long long bestWaste = -1;
    for (std::size_t a = 0; a < damage.size(); ++a)
      for (std::size_t b = a + 1; b < damage.size(); ++b) {
        const long long waste = damage[a].Join(damage[b]).Area() - damage[a].Area() - damage[b].Area();
        if (bestWaste < 0 || waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    const PixelRect both = damage[bestA].Join(damage[bestB]);
    damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestB));
    damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestA));
    AddDamage(both);
  }

  long long DamageArea() const {
    long long area = 0;
    for (const PixelRect& rect : damage) area += rect.Area();
    return area;
  }

  // Whether a texture the frame draws has new pixels in the object the cache holds; read before
  // anything uploads them.
  bool TextureChangedInPlace(const RecordedFrame& recorded) const {
    for (const DrawCommand& command : recorded.commands) {
      if (!command.key) continue;
      const auto it = textures.find(command.key);
      if (it != textures.end() && it->second.texture && it->second.version != command.version &&
          it->second.owner.lock() == command.texture)
        return true;
    }
    return false;
  }

  // The rectangles where `next` (after FindHidden) differs from `shown`, grown until a redraw cut
  // to them draws exactly what a full redraw would. False when a full redraw is due: a new clear
  // colour or changes over much of the screen.
  bool FindDamage(const RecordedFrame& next, const RecordedFrame& shown) {
    damage.clear();
    // A fading group changes all its pixels each frame of its fade: drawn with the whole frame.
    auto grouped = [](const RecordedFrame& f) {
      return std::any_of(f.commands.begin(), f.commands.end(), [](const DrawCommand& c) { return c.group != 0; });
    };
    if (grouped(next) || grouped(shown)) return false;
    if (next.clear.r != shown.clear.r || next.clear.g != shown.clear.g || next.clear.b != shown.clear.b ||
        next.clear.a != shown.clear.a)
      return false;
    // Commands equal at both ends change no pixel that the commands between them leave alone.
    const std::size_t n = next.commands.size(), m = shown.commands.size();
    std::size_t head = 0, tail = 0;
    while (head < n && head < m && SameCommand(next, next.commands[head], shown, shown.commands[head])) ++head;
    while (tail < n - head && tail < m - head &&
           SameCommand(next, next.commands[n - 1 - tail], shown, shown.commands[m - 1 - tail]))
      ++tail;
    if (n - tail - head == m - tail - head) {
      for (std::size_t i = head; i < n - tail; ++i) {
        if (SameCommand(next, next.commands[i], shown, shown.commands[i])) continue;
        AddDamage(bounds[i]);
        AddDamage(DrawnBounds(shown, shown.commands[i]));
      }
    } else {
      for (std::size_t i = head; i < n - tail; ++i) AddDamage(bounds[i]);
      for (std::size_t i = head; i < m - tail; ++i) AddDamage(DrawnBounds(shown, shown.commands[i]));
    }
    const long long limit = static_cast<long long>(width) * height * 17 / 20;
    if (DamageArea() > limit) return false;
    Probe(next);
    // Stretches and triangles round differently when cut: each one drawn is redrawn whole.
    for (bool grown = true; grown;) {
      grown = false;
      for (std::size_t i = 0; i < n; ++i) {
        if (hidden[i] || clipExact[i] || bounds[i].Empty()) continue;
        bool meets = due[i] != 0, inside = false;
        for (const PixelRect& rect : damage) {
          meets = meets || bounds[i].Meets(rect);
          inside = inside || bounds[i].Inside(rect);
        }
        if (meets && !inside) {
          AddDamage(bounds[i]);
          grown = true;
        }
      }
      if (DamageArea() > limit) return false;
    }
    return true;
  }

  // Draws `recorded` whole, or only inside the damage against `previous` (the frame the target holds).
  void Rasterise(const RecordedFrame& recorded, const RecordedFrame* previous) {
    ++frame;
    stretched.clear();
    layerDepth = 0;
    layerOpen = false;
    if (target) SDL_SetRenderTarget(renderer, direct ? nullptr : target);
    SDL_RenderSetClipRect(renderer, nullptr);
    const bool changedInPlace = previous && TextureChangedInPlace(recorded);
    FindHidden(recorded);
    stats.partial = previous && !changedInPlace && FindDamage(recorded, *previous);
    SDL_SetRenderDrawColor(renderer, recorded.clear.r, recorded.clear.g, recorded.clear.b, recorded.clear.a);
    if (!stats.partial) {
      damage.assign(1, PixelRect{0, 0, width, height});
      if (!Covered(damage.front())) SDL_RenderClear(renderer);
      for (std::size_t i = 0; i < recorded.commands.size(); ++i)
        if (!hidden[i]) Execute(recorded, recorded.commands[i]);
    } else {
      ++stats.framesPartial;
      for (const PixelRect& rect : damage) {
        region = rect;
        if (!Covered(rect)) {
          // As SDL_RenderClear sets them, but only here.
          ApplyClip(std::nullopt);
          const SDL_Rect fill{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0};
          SDL_SetRenderDrawColor(renderer, recorded.clear.r, recorded.clear.g, recorded.clear.b, recorded.clear.a);
          SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
          SDL_RenderFillRect(renderer, &fill);
          SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        for (std::size_t i = 0; i < recorded.commands.size(); ++i)
          if (!hidden[i] && bounds[i].Meets(rect)) Execute(recorded, recorded.commands[i]);
      }
      region.reset();
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    if (layerOpen) CloseLayer();  // a group left open by its recorder
    // A part buffer is screen-sized at worst: one the last second of drawing did not need is let go.
    std::erase_if(parts, [&](const PartBuffer& part) { return frame - part.usedInFrame > kPartFramesKept; });
    // Sizes no longer drawn (an animation's steps, a picture gone) are not kept.
    for (auto& [key, entry] : textures) {
      std::erase_if(entry.scaled, [&](const ScaledCopy& copy) { return copy.lastUsed != frame; });
    }
  }

  // The screen letterboxed into a window of ww x wh; with `partialPresent`, only the damage of a
  // frame drawn straight into the window.
  void Present(int ww, int wh, bool partialPresent) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    presentPending = false;
    ++stats.framesPresented;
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
    const SDL_FRect dst{x * sx, y * sy, width * scale * sx, height * scale * sy};
    // Only the bars around the screen need clearing; a screen that fills the window needs none.
    if (dst.x > 0.5f || dst.y > 0.5f || dst.w < ow - 0.5f || dst.h < oh - 0.5f) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    SDL_RenderCopyF(renderer, target, nullptr, &dst);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, target);
  }

  // Whether the next frame can go straight into the window. A change of mode, or a new window
  // size (a new framebuffer), leaves nothing of the shown frame where the next one is drawn.
  void ChooseDirect() {
    if (!window || !software) return;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const bool fits = ww == width && wh == height && ow == width && oh == height;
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

  std::vector<uint8_t> ReadPixels() {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderFlush(renderer);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
      Log::Error(fmt::format("Renderer: cannot read the screen back: {}", SDL_GetError()));
    }
    return pixels;
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(RendererOptions options) {
  auto impl = std::make_unique<Impl>();
  auto& device = DeviceInfo::Instance();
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

Vector2 Renderer::WindowToScreen(Vector2 windowPoint) const {
  float x, y, scale;
  _impl->Viewport(x, y, scale);
  return {(windowPoint.x - x) / scale, static_cast<float>(_impl->height) - (windowPoint.y - y) / scale};
}

Vector2 Renderer::WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 screenSize) {
  float x, y, scale;
  LetterboxViewport(windowSize, screenSize, x, y, scale);
  return {(windowPoint.x - x) / scale, screenSize.y - (windowPoint.y - y) / scale};
}

Vector2 Renderer::WindowFractionToScreen(Vector2 fraction) const {
  int ww = _impl->width, wh = _impl->height;
  if (_impl->window) SDL_GetWindowSize(_impl->window, &ww, &wh);
  return WindowToScreen({fraction.x * static_cast<float>(ww), fraction.y * static_cast<float>(wh)});
}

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

void Renderer::ResizeWindow(int width, int height) {
  if (_impl->window && width > 0 && height > 0) SDL_SetWindowSize(_impl->window, width, height);
}

void Renderer::BeginFrame(Color clear) {
  _impl->groupLayered.clear();
  _impl->groupAlphas.clear();
  _impl->layeredGroups = 0;
  _impl->stats.uploads = 0;
  _impl->recording.Clear();
  _impl->recording.clear = ToSdl(clear);
}

void Renderer::Invalidate() { _impl->shownValid = false; }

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
    impl.stats.drawCalls = 0;
    impl.Rasterise(impl.recording, impl.shownValid ? &impl.shown : nullptr);
    impl.stats.redrawn = true;
    ++impl.stats.framesRedrawn;
    std::swap(impl.recording, impl.shown);
    impl.shownValid = true;
  }
  // The shown frame keeps texture identities only, so it holds no texture alive.
  for (DrawCommand& command : impl.shown.commands) command.texture.reset();
  impl.recording.Clear();
  SDL_RenderSetClipRect(r, nullptr);
  if (impl.window) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl.window, &ww, &wh);
    // What the window shows is still right: nothing to draw, nothing to present.
    const bool resized = ww != impl.presentedWidth || wh != impl.presentedHeight;
    if (impl.stats.redrawn || impl.presentPending || resized)
      impl.Present(ww, wh, impl.stats.redrawn && impl.stats.partial && !impl.presentPending && !resized);
  } else {
    SDL_RenderFlush(r);
  }
  impl.Collect();
}

void Renderer::DrawMesh(const Mesh& mesh, const Affine2D& toScreen, const std::shared_ptr<Texture>& texture,
                        const std::optional<Rect>& clip) {
  if (mesh.Empty()) return;
  if (texture && (texture->Width() <= 0 || texture->Height() <= 0)) return;
  for (int index : mesh.indices) {
    if (index < 0 || index >= static_cast<int>(mesh.vertices.size())) {
      Log::Error("Renderer: mesh index out of range; mesh skipped");
      return;
    }
  }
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
    command.texture = texture;
    command.identity = texture;
    command.key = texture.get();
    command.version = texture->Version();
  }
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
  SnapUprightQuads(frame.vertices.data() + command.firstVertex, mesh.indices.data(), mesh.indices.size(),
                   texture ? texture->Width() : 0, texture ? texture->Height() : 0);
  frame.indices.insert(frame.indices.end(), mesh.indices.begin(), mesh.indices.end());
  frame.commands.push_back(std::move(command));
}

void Renderer::BeginGroup(float alpha) {
  Impl& impl = *_impl;
  // A layer needs the pixels on the CPU: software renderers only, and one layer at a time.
  const bool layered = impl.software && impl.layeredGroups == 0 && alpha < 1;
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

void Renderer::DrawTexture(const std::shared_ptr<Texture>& texture, Rect source, const ScreenQuad& corners, Color tint,
                           const std::optional<Rect>& clip) {
  if (!texture) return;
  const Rect uv = SpriteUvRect(source, texture->Width(), texture->Height());
  Mesh mesh;
  const Vector2 c[4] = {corners[0], corners[1], corners[2], corners[3]};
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

void Renderer::DrawSpotlight(Rect local, const Affine2D& toScreen, Color dark, Vector2 centre, float radius,
                             float softEdge, const std::optional<Rect>& clip) {
  if (local.width <= 0 || local.height <= 0 || dark.a <= 0) return;
  // The darkened area is a ring mesh around the hole, cut to the rectangle by clipping to its screen bounds.
  Rect bounds = BoundsOf(toScreen, local);
  Rect cut = clip ? Intersect(*clip, bounds) : bounds;
  Mesh mesh;
  if (!(radius > 0)) {
    mesh.AddQuad(local, Rect{}, dark);
    DrawMesh(mesh, toScreen, nullptr, cut);
    return;
  }
  float farthest = 0;
  for (Vector2 corner : {local.Min(), local.Max(), Vector2{local.x, local.YMax()}, Vector2{local.XMax(), local.y}})
    farthest = std::max(farthest, Vector2::Distance(corner, centre));
  if (radius >= farthest) return;  // the hole covers the whole rectangle
  const bool upright = toScreen.b == 0 && toScreen.c == 0;
  if (upright) {
    // Upright: outside the square around the hole the dark area is plain rectangles, which are
    // cheap fills; only the square needs the ring mesh. The square is snapped to whole pixels so
    // that fills and ring meet without a seam.
    const float half = radius + 2;
    const Rect hole = BoundsOf(toScreen, {centre.x - half, centre.y - half, 2 * half, 2 * half});
    const float x0 = std::floor(hole.x), y0 = std::floor(hole.y);
    const Rect square = Intersect({x0, y0, std::ceil(hole.XMax()) - x0, std::ceil(hole.YMax()) - y0}, cut);
    Mesh fills;
    if (square.width <= 0 || square.height <= 0) {
      fills.AddQuad(cut, Rect{}, dark);  // the hole lies outside the rectangle
      DrawMesh(fills, Affine2D{}, nullptr, cut);
      return;
    }
    if (square.y > cut.y) fills.AddQuad({cut.x, cut.y, cut.width, square.y - cut.y}, Rect{}, dark);
    if (square.YMax() < cut.YMax()) fills.AddQuad({cut.x, square.YMax(), cut.width, cut.YMax() - square.YMax()}, Rect{}, dark);
    if (square.x > cut.x) fills.AddQuad({cut.x, square.y, square.x - cut.x, square.height}, Rect{}, dark);
    if (square.XMax() < cut.XMax()) fills.AddQuad({square.XMax(), square.y, cut.XMax() - square.XMax(), square.height}, Rect{}, dark);
    if (!fills.indices.empty()) DrawMesh(fills, Affine2D{}, nullptr, cut);
    cut = square;
    // The ring need only reach the square's corners: SDL visits every pixel of each triangle's
    // bounds, and slivers out to the rectangle's far corners cost a millisecond.
    const Affine2D toLocal = toScreen.Inverse();
    farthest = 0;
    for (Vector2 corner : {square.Min(), square.Max(), Vector2{square.x, square.YMax()}, Vector2{square.XMax(), square.y}})
      farthest = std::max(farthest, Vector2::Distance(toLocal.Apply(corner), centre));
  }

  const float pixelRadius = radius * std::max(toScreen.ScaleX(), 1e-3f);
  // Segments of about 16 pixels stray from the circle by a quarter of a pixel at most; each more
  // triangle costs SDL a blended pass over its bounds.
  const int segments = std::clamp(static_cast<int>(std::ceil(2 * kPi * pixelRadius / 16)), 48, 512);
  const float outer = farthest / std::cos(kPi / segments) + 2;
  const float soft = std::clamp(softEdge, 0.0f, radius);
  const float inner = radius - soft;
  const Color clear = dark.WithAlpha(0);
  const bool feather = soft > 0;

  // Per segment: the hole's inside edge (clear, when feathered), its outside edge, and the outer ring.
  const int ringSize = feather ? 3 : 2;
  mesh.vertices.reserve(static_cast<std::size_t>(segments * ringSize));
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vector2 d{std::cos(a), std::sin(a)};
    if (feather) mesh.vertices.push_back({centre + d * inner, {}, clear});
    mesh.vertices.push_back({centre + d * radius, {}, dark});
    mesh.vertices.push_back({centre + d * outer, {}, dark});
  }
  for (int i = 0; i < segments; ++i) {
    int a = i * ringSize, b = ((i + 1) % segments) * ringSize;
    for (int ring = 0; ring + 1 < ringSize; ++ring) {
      mesh.indices.insert(mesh.indices.end(), {a + ring, a + ring + 1, b + ring + 1, a + ring, b + ring + 1, b + ring});
    }
  }
  RecordedFrame& recording = _impl->recording;
  const std::size_t before = recording.commands.size();
  DrawMesh(mesh, toScreen, nullptr, cut);
  if (recording.commands.size() == before || !upright) return;
  // Where the renderer writes pixels itself it draws the ring from its circle instead.
  const SDL_FPoint at = _impl->ToTarget(toScreen.Apply(centre));
  const SDL_FPoint right = _impl->ToTarget(toScreen.Apply(centre + Vector2{1, 0}));
  const SDL_FPoint up = _impl->ToTarget(toScreen.Apply(centre + Vector2{0, 1}));
  DrawCommand::Ring& drawn = recording.commands.back().ring;
  drawn.on = std::fabs(right.x - at.x) > 0 && std::fabs(up.y - at.y) > 0;
  drawn.cx = at.x;
  drawn.cy = at.y;
  drawn.sx = std::fabs(right.x - at.x);
  drawn.sy = std::fabs(up.y - at.y);
  drawn.inner = feather ? inner : radius;
  drawn.radius = radius;
  const SDL_Vertex& darkVertex = recording.vertices[recording.commands.back().firstVertex + (feather ? 1 : 0)];
  drawn.dark = darkVertex.color;
}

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

void Renderer::CollectTextures() { _impl->Collect(); }

}  // namespace engine
