#pragma once
// The renderer's state and the types its parts share, for the files that implement it: Renderer.cpp
// (creation, uploads, drawing and presenting a frame) and one file per named part (partial redraws,
// kept copies, translucent fills, the fading layer, the spotlight ring). Nothing outside
// engine/render includes it.
#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/RowBands.h"

namespace engine {
namespace rendering {

inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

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

// Whether `next` asks for exactly the pixels `shown` produced.
bool SameFrame(const RecordedFrame& next, const RecordedFrame& shown);

// Stretches from or onto at least this many pixels get a copy at their on-screen size (a
// picture, or a small sprite stretched over a background).
constexpr int kScaledCopyMinPixels = 128 * 128;

// A stretch of `source` onto w x h pixels that is worth a copy at that size.
inline bool WorthAScaledCopy(const SDL_Rect& source, int w, int h) {
  if (w <= 0 || h <= 0 || (w == source.w && h == source.h)) return false;
  return source.w * source.h >= kScaledCopyMinPixels || w * h >= kScaledCopyMinPixels;
}

// Rows below which a blended fill is not split among threads: a band's work must pay for waking a
// helper (tens of microseconds).
constexpr int kBlendBandRows = 32;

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

inline bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// One quad of a mesh that lands as an upright rectangle on the target with an upright
// rectangle of the texture and one colour: drawable as a copy instead of two triangles.
struct CopyQuad {
  SDL_FRect destination;
  SDL_Rect source;  // whole texels, inside the texture
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color;
};

// The quads of `indices` in the two splits the mesh builders produce (either diagonal).
inline bool QuadCorners(const int* indices, std::size_t at, int (&corners)[4]) {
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

}  // namespace rendering

// Only the renderer's own files include this header.
using namespace rendering;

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

  // Creation, uploads, clips, and the drawing and presenting of a frame (Renderer.cpp).
  bool CreateOffscreen();
  bool CreateWindowed();

  // The screen-sized texture frames are drawn into when they cannot go straight into the window.
  bool MakeTarget();

  // The window's renderer: SDL_RENDER_DRIVER when set, else the accelerated one unless its OpenGL
  // is rasterised on the CPU (then presenting through GL costs more than drawing in software and
  // copying into the window's own framebuffer), else software. Logs the choice and why.
  bool CreateWindowRenderer();

  // The GL_RENDERER string of an OpenGL renderer's context; empty for other drivers.
  static std::string OpenGlRenderer(SDL_Renderer* candidate);

  // The letterboxed screen inside the window, in window coordinates, and its scale.
  void Viewport(float& x, float& y, float& scale) const;

  CachedTexture* Upload(const std::shared_ptr<Texture>& texture);
  void Collect();

  // The target pixels a clip (screen space) lets through; the whole target without one.
  PixelRect ClipPixels(const std::optional<Rect>& clip) const;

  // False when the clip leaves nothing to draw.
  bool ApplyClip(const std::optional<Rect>& clip);

  static PixelRect PixelRectOf(const SDL_FRect& r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::floor(r.x + r.w)),
            static_cast<int>(std::floor(r.y + r.h))};
  }

  SDL_FPoint ToTarget(Vector2 screen) const { return {screen.x, static_cast<float>(height) - screen.y}; }

  // Fills `copies` when every quad of the mesh (already in `vertices`, target space) is an upright
  // rectangle with an upright texture rectangle and one colour; false leaves it to the triangles.
  bool AsCopies(const SDL_Vertex* vertices, const int* indexData, std::size_t indexCount, int textureWidth,
                int textureHeight);

  // The pixels being drawn on, when the CPU may write them itself: the offscreen surface or the
  // window's framebuffer, not a texture.
  SDL_Surface* DrawnSurface() const {
    if (SDL_GetRenderTarget(renderer)) return nullptr;
    if (surfaceHandle) return surfaceHandle.get();
    return direct && window ? SDL_GetWindowSurface(window) : nullptr;
  }

  // Draws a fill or 1:1 copy onto `destination` only around the covers painted after it (a list's
  // background between its rows' panels): cut by any clip, such draws give the same pixels.
  // `write` puts the pixels of a rectangle on a surface the CPU may write (false: SDL draws them);
  // SDL's opaque fill and copy stream past the cache, then whatever is drawn over them reads them back.
  // Returns SDL's result; `drew` is false when the covers hide all of it.
  template <class Draw, class Write>
  int DrawAround(const SDL_FRect& destination, const PixelRect& allowed, const std::optional<Rect>& clip, bool& drew,
                 Draw&& draw, Write&& write);

  // Row `y` of a 32-bit surface.
  static uint32_t* SurfaceRow(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
  }

  void SubmitCopies(CachedTexture* texture, const std::optional<Rect>& clip);

  void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t vertexCount, const int* indices,
              std::size_t indexCount, const std::optional<Rect>& clip);

  void Execute(const RecordedFrame& recorded, const DrawCommand& command);

  // Draws `recorded` whole, or only inside the damage against `previous` (the frame the target holds).
  void Rasterise(const RecordedFrame& recorded, const RecordedFrame* previous);

  // The screen letterboxed into a window of ww x wh; with `partialPresent`, only the damage of a
  // frame drawn straight into the window.
  void Present(int ww, int wh, bool partialPresent);

  // Whether the next frame can go straight into the window. A change of mode, or a new window
  // size (a new framebuffer), leaves nothing of the shown frame where the next one is drawn.
  void ChooseDirect();

  std::vector<uint8_t> ReadPixels();

  // What later opaque rectangles hide, and the rectangles a partial redraw draws (RendererRedraw.cpp).
  // Keeps `cover` (painted by command `by`), or in place of the smallest kept when there are many.
  void AddCover(const PixelRect& cover, std::size_t by);

  // Marks in `hidden` the commands that a later opaque upright rectangle covers whole, so their
  // pixels would all be painted over (a background under a full-screen panel). Inside the clip the
  // covers are shrunk by a pixel and what they hide is grown by one, so edge rules cannot tell.
  // A mesh drawn as copies (a nine-slice) covers with its opaque slices, exactly where they land.
  void FindHidden(const RecordedFrame& recorded);

  // The opaque quads of a mesh drawn as copies: fills and copies of opaque texels land on exactly
  // their whole-pixel rectangles.
  void AddSliceCovers(const RecordedFrame& recorded, const DrawCommand& command, std::size_t at, const PixelRect& clip);

  // Fills `pieces` with what of `area` no cover painted after the command being drawn hides, in
  // bands of rows (a list's background: the gaps between rows, their panels' rounded corners);
  // false when no cover meets it (draw it whole) or it falls into too many pieces to pay off.
  bool VisiblePieces(const PixelRect& area);

  // The pixels a recorded command may touch on the target, as FindHidden measures them.
  PixelRect DrawnBounds(const RecordedFrame& recorded, const DrawCommand& command) const;

  // Whether an opaque rectangle of the frame paints every pixel of `rect`, so clearing it first is wasted.
  bool Covered(const PixelRect& rect) const;

  // Per drawn command of `recorded` (after FindHidden): whether it draws alike under any clip and
  // whether its kept copy is due. Marks the kept copies the frame still draws as used, as drawing them would.
  void Probe(const RecordedFrame& recorded);

  // Adds `rect` to the damage, joining rectangles that overlap so that no pixel is redrawn twice;
  // past a few rectangles the two whose join wastes least are joined.
  void AddDamage(PixelRect rect);

  long long DamageArea() const;

  // Whether a texture the frame draws has new pixels in the object the cache holds; read before
  // anything uploads them.
  bool TextureChangedInPlace(const RecordedFrame& recorded) const;

  // The rectangles where `next` (after FindHidden) differs from `shown`, grown until a redraw cut
  // to them draws exactly what a full redraw would. False when a full redraw is due: a new clear
  // colour or changes over much of the screen.
  bool FindDamage(const RecordedFrame& next, const RecordedFrame& shown);

  // Copies kept at a picture's on-screen size, and the stretched parts of a zoom (RendererCopies.cpp).
  // The texture's pixels where SDL keeps them (software textures are streaming), for the scaler.
  static bool ReadableTexels(CachedTexture& texture, const SDL_Rect& source, const uint8_t*& at, int& pitch);

  // Stretches `source` to w x h (the part at partX, partY of partW x partH) bilinearly and tinted into `into`.
  // Written at intoX, intoY of `into`.
  bool StretchInto(CachedTexture& texture, const SDL_Rect& source, int w, int h, int partX, int partY, int partW,
                   int partH, SDL_Color tint, SDL_Texture* into, int intoX = 0, int intoY = 0);

  // The texels of `source` with their colour multiplied by `tint` into `into`, as SDL's
  // modulating copy writes them.
  static bool TintInto(CachedTexture& texture, const SDL_Rect& source, SDL_Color tint, SDL_Texture* into);

  // Whether a draw of `source` onto `destination` in `tint` goes through a copy kept at that size,
  // tint baked in: a big stretch, or a tinted texture at its own size (or stretched, when `opaque`).
  // Small stretches of transparent texels stay tinted per pixel: SDL's stretch rounds them two
  // levels away from its own tinted stretch.
  bool KeepsCopy(const SDL_Rect& source, const SDL_FRect& destination, SDL_Color tint, bool opaque) const;

  // Whether a quad is stretched by StretchBilinear (in part or into its kept copy) rather than by
  // SDL's copy: a lone quad is a picture; a nine-slice's parts keep SDL's stretch, which their
  // seams are drawn by.
  bool Bilinear(const SDL_Rect& source, const SDL_FRect& destination, bool lone) const;

  // The layout of a picture's stretched pixels: the screen's own when they replace what is below
  // (a window's framebuffer may have no alpha), so that copying them converts nothing.
  Uint32 PictureFormat(bool bilinear, bool opaque, Uint8 alpha) const;

  static ScaledCopy* FindScaled(CachedTexture& texture, const SDL_Rect& source, const SDL_FRect& destination,
                                SDL_Color tint, bool bilinear, Uint32 format);

  // The pixels of a w x h stretch landing at `destination` that the clip and the target let
  // through, in the stretch's own pixels; the whole stretch when it lands between pixels.
  PixelRect ShownPart(const SDL_FRect& destination, int w, int h, const std::optional<Rect>& clip) const;

  // What a bilinear copy of a w x h stretch holds when `shown` is what shows of it: a zoomed picture
  // would keep up to four times the pixels on screen, so only those and a margin of an eighth of
  // them on each side are kept, moved around the view when a pan leaves them. A picture that
  // mostly shows is kept whole.
  static SDL_Rect HeldPart(const PixelRect& shown, int w, int h);

  // A hw x hh part of a w x h stretch centred on `shown` as far as the stretch's edges let it.
  static SDL_Rect PlacedAround(const PixelRect& shown, int hw, int hh, int w, int h);

  static bool Holds(const SDL_Rect& held, const PixelRect& shown);

  // Makes a bilinear copy hold `next` (of its held part's size): the pixels the old and the new
  // part share move to their new place and only the rest is stretched, as every pixel of the
  // stretch depends only on its place in it.
  bool MoveHeld(CachedTexture& texture, const ScaledCopy& copy, const SDL_Rect& next);

  // The kept copy of `source` at the destination's pixel size with `tint` baked in, when
  // KeepsCopy says so; null draws it the direct way. A bilinear copy may hold only the part
  // around what `clip` shows (its `held`).
  const ScaledCopy* ScaledFor(CachedTexture& texture, const SDL_Rect& source, const SDL_FRect& destination,
                              SDL_Color tint, bool bilinear, bool opaque, const std::optional<Rect>& clip);

  // A texture for this frame's stretched parts, at least w x h; each draw of a frame gets its own,
  // so none is written while an earlier draw still reads it.
  SDL_Texture* PartTexture(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888);

  // A big picture stretched to a size not kept (yet): only the pixels the clip and the target let
  // through are stretched, then copied 1:1. False leaves it to SDL's stretch.
  bool StretchVisiblePart(CachedTexture& texture, const CopyQuad& quad, const std::optional<Rect>& clip);

  // What the texels of `source` are, found once per texture version; software only (the scan
  // reads the texture where SDL keeps it). Kept for a few rectangles per texture.
  CachedTexture::Region RegionOf(CachedTexture& texture, const SDL_Rect& source);

  // Translucent fills blended by table, in row bands (RendererFills.cpp).
  // What SDL's blended fill in `colour` makes of every level of every byte, learnt by letting it
  // fill a strip of all the levels, and checked on a strip of mixed pixels. Null when there is
  // none yet and `make` is false.
  const BlendTable* BlendTableFor(Uint32 format, SDL_Color colour, bool make);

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
  bool BlendFill(const SDL_FRect& destination, SDL_Color colour);

  // A fading group's layer (RendererLayer.cpp).
  // A fading group's layer: what the group draws lands on a transparent layer at full opacity
  // (blended there, it holds premultiplied colour), then the layer is turned back to straight
  // colour with the group's alpha and blended over the frame once. Fading each child instead
  // costs SDL's per-pixel alpha modulation for every child, and shows the children below
  // through each other.
  void OpenLayer(const RecordedFrame& recorded, std::size_t at);

  bool MakeLayer();

  // The layer blended straight onto the pixels it is drawn over, when the CPU may write them (the
  // offscreen surface, a window's framebuffer); false leaves it to SDL's blend.
  bool BlendLayerOnSurface(int bandRows);

  void CloseLayer();

  // A spotlight's ring drawn from its circle (RendererSpotlight.cpp).
  // A spotlight's ring drawn here, pixel by pixel from its circle, where the pixels are the CPU's
  // to write: SDL's triangles visit every pixel of each one's bounds, half a millisecond per
  // spotlight. Its dark part blends as the fills beside it do; the soft edge fades linearly, as
  // the triangles' colours do. False leaves it to the triangles.
  bool DrawRing(const DrawCommand::Ring& ring, const std::optional<Rect>& clip);
};

}  // namespace engine
