#pragma once
// The drawing backend: a desktop window or an offscreen surface, both seen as the device
// screen (pixels, origin bottom left, y up, the size DeviceInfo reports).
//
// Design decisions:
// - Everything is drawn into a screen-sized target: the offscreen surface itself, or in a
//   window a target texture that is letterboxed into the window at present time (or, for a
//   software window at the screen's size, the window's own framebuffer). So screen
//   coordinates, screenshots and pixel output are the same in both modes, whatever the window
//   size; WindowToScreen maps the other way for input.
// - Offscreen mode needs no video subsystem (a software renderer onto an SDL surface) and is
//   deterministic: the same frame gives byte-identical pixels run to run.
// - CPU textures are uploaded on first use and again when their Version() changes; the cache
//   holds them weakly and frees the GPU copy once the texture is gone. A texture that comes with
//   its pixels already in the screen's layout (a big picture prepared where it was decoded) is
//   uploaded by one copy, with no conversion or opacity scan on the frame that first draws it.
// - Colours are straight (not premultiplied) alpha, blended source-over.
// - Draw calls between BeginFrame and EndFrame are recorded and rasterised at EndFrame, and only
//   when they differ from the frame the target already holds (textures compared by identity and
//   version): an unchanged frame costs its recording, not its pixels, and a window does not
//   present it again.
// - A frame that differs is redrawn only inside the rectangles its changed commands touch (a
//   bubble, a digit), cleared and drawn over with every command that meets them, cut to them; a
//   window drawn straight into its framebuffer presents only those. Commands SDL rounds
//   differently when cut (stretches, triangles) grow the rectangles to hold them whole, so a
//   partial redraw gives the very pixels of a full one. Full redraws remain for a new clear
//   colour, a texture changed in place, a new size or mode, and changes over most of the screen.
// - A window whose OpenGL is rasterised on the CPU (Mesa's llvmpipe and kin) gets SDL's
//   software renderer presenting through the window's own framebuffer instead: streaming the
//   screen through a CPU-emulated GL every frame costs more than all the drawing.
//   SDL_RENDER_DRIVER still picks the driver; the log says which and why. With the window at the
//   screen's size, frames are drawn straight into its framebuffer (it keeps them between
//   presents), not into the screen target copied over at each present.
// - A big picture drawn upright and scaled is copied from a copy kept at its on-screen size, made
//   once that size has held for two frames and dropped when a frame no longer draws it, so a
//   still picture costs a 1:1 copy rather than a filtered stretch every frame. Such a picture keeps
//   its rounded size wherever it lands, so panning it by fractions of a pixel reuses the copy.
//   A picture (a lone quad) is stretched bilinearly by pixman, faster than SDL's stretch; while
//   its size changes (a zoom) only the part its clip and the screen let through is stretched.
// - Tints are baked into kept copies, of transparent textures too, and a texture drawn tinted at
//   its own size keeps a tinted copy, made on the CPU the first frame it is drawn (a list row's
//   new label): SDL's per-pixel modulation costs several plain blends. SDL rounds its one-step
//   modulate-and-blend differently, so such pixels may move by one level.
// - A fading group (BeginGroup) is drawn into a layer at full opacity and faded once, rather
//   than SDL modulating the alpha of every child per pixel; frames with one are redrawn whole.
//   Over the offscreen surface or a window's framebuffer the layer is faded and blended in one
//   pass on the CPU (SDL's blend of it cost several times more), rounded to the nearest level.
// - A rectangle of a texture whose texels are opaque (a panel's middle) is copied without
//   blending, and one of a single opaque colour is filled.
// - What cannot be seen is not drawn: meshes transparent everywhere (alpha 1/255 at most, a hit
//   area's, moves no pixel by more than a level), commands wholly under a later opaque upright
//   rectangle, and the parts of fills and 1:1 copies under later opaque rectangles or opaque
//   slices of nine-slices (a list's background is drawn only in the gaps and rounded corners
//   around its rows' panels). Opaque fills and 1:1 copies of opaque texels onto the offscreen
//   surface or the window's framebuffer are written by the CPU: SDL's stream past the cache,
//   and what is drawn over them then reads them back from memory. Opaque fills replace pixels without blending, and a texture
//   of one colour (a panel's white) is drawn as a fill, with no stretched copy kept.
// - Translucent fills drawn on the screen itself (a spotlight's darkening, a dimmer) are blended
//   through per-byte tables that SDL's own fill made once per colour: its very pixels, without
//   its division per channel per pixel.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class Texture;
class Sprite;

enum class RenderTarget { Offscreen, Window };

struct RendererOptions {
  RenderTarget target = RenderTarget::Offscreen;
  int width = 0;  // screen size in pixels; 0 takes DeviceInfo's
  int height = 0;
  std::string title = "spotdiff";
  bool vsync = true;
};

// Corners in screen space: bottom left, top left, top right, bottom right (RectTransform order).
using ScreenQuad = std::array<Vector2, 4>;

struct RenderStats {
  int drawCalls = 0;       // primitives submitted this frame (the last drawn frame's, when it was not redrawn)
  int uploads = 0;         // textures uploaded (or re-uploaded) this frame
  int cachedTextures = 0;  // GPU copies alive after the last frame
  int scaledCopies = 0;    // big pictures kept at their on-screen size after the last frame
  int64_t scaledPixels = 0;  // the pixels those copies hold
  bool redrawn = false;    // false when the frame asked for exactly what the target already shows
  bool partial = false;    // redrawn only where its draw calls changed
  uint64_t framesRedrawn = 0;
  uint64_t framesPartial = 0;  // of framesRedrawn
  uint64_t framesKept = 0;
  uint64_t framesPresented = 0;  // window mode: frames handed to the window
};

class Renderer {
 public:
  // Null, with an error logged, when the window or surface cannot be made.
  static std::unique_ptr<Renderer> Create(RendererOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int Width() const;
  int Height() const;
  Vector2 ScreenSize() const { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
  bool IsWindowed() const;
  // The window's SDL id (0 offscreen), so input can tell its events apart.
  uint32_t WindowId() const;

  // Window coordinates (pixels, origin top left, as mouse events report them) to screen space.
  // Points in the letterbox bars map outside 0..size.
  Vector2 WindowToScreen(Vector2 windowPoint) const;
  // The same mapping for a window of `windowSize` showing a screen of `screenSize`, centred and
  // scaled to fit; the one rule input and drawing share.
  static Vector2 WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 screenSize);
  // Touch positions as fractions of the window (0..1 each way, origin top left) to screen space.
  Vector2 WindowFractionToScreen(Vector2 fraction) const;
  Vector2 ScreenToWindow(Vector2 screenPoint) const;
  // Where the screen lands in the window, in window coordinates (origin top left).
  Rect ScreenViewportInWindow() const;
  // Window mode: sets the window's size (the screen keeps its size, letterboxed into the window).
  void ResizeWindow(int width, int height);

  void BeginFrame(Color clear = Color::Black());
  // Rasterises the recorded frame unless it equals the one on the target, and presents in window
  // mode; the frame stays readable by Screenshot until the next EndFrame.
  void EndFrame();
  // The next EndFrame rasterises even an unchanged frame (e.g. after drawing past the renderer).
  void Invalidate();
  // The next EndFrame presents the window even when its frame is unchanged (the window was
  // uncovered or its contents lost); otherwise an unchanged frame is not presented again.
  void RepaintWindow();
  // Instead of a BeginFrame/EndFrame pair that would record the frame the target shows: keeps it
  // (presenting the window only when it needs it, as EndFrame does). False, with nothing done,
  // when the target shows no valid frame (none yet, or Invalidate since): then draw.
  bool KeepFrame();
  // Frames ended or kept so far, so a drawer can tell whether the frame shown is still its own.
  uint64_t FramesEnded() const;

  // Draws from here to the matching EndGroup as one picture faded to `alpha` (a fading group):
  // the draws land at full opacity on a layer that is blended over the frame once. Children that
  // do not overlap look as if each were faded; overlapping ones do not show through each other.
  // A group inside a layered one, or on a GPU renderer, fades each draw instead.
  void BeginGroup(float alpha);
  void EndGroup();
  // A rectangle of the texture (pixels, origin at the bottom left as sprites give it) onto four screen corners.
  void DrawTexture(const std::shared_ptr<Texture>& texture, Rect source, const ScreenQuad& corners, Color tint,
                   const std::optional<Rect>& clip = std::nullopt);
  // The whole sprite stretched over `local`, placed by `toScreen`.
  void DrawSprite(const Sprite& sprite, Rect local, const Affine2D& toScreen, Color tint,
                  const std::optional<Rect>& clip = std::nullopt);
  // Nine-sliced: the sprite's border, times `borderScale` local units per sprite pixel, keeps its size.
  void DrawSliced(const Sprite& sprite, Rect local, const Affine2D& toScreen, Color tint, float borderScale = 1,
                  bool fillCenter = true, const std::optional<Rect>& clip = std::nullopt);
  void DrawFilled(const Sprite& sprite, Rect local, const Affine2D& toScreen, Color tint, const FillSettings& fill,
                  const std::optional<Rect>& clip = std::nullopt);
  void DrawRect(Rect screen, Color color, const std::optional<Rect>& clip = std::nullopt);
  void DrawQuad(const ScreenQuad& corners, Color color, const std::optional<Rect>& clip = std::nullopt);
  // Darkens `local` except for a clear circle at `centre` with `radius` (both local units), fading
  // over `softEdge` units inside the radius. A radius of 0 or less darkens everything.
  void DrawSpotlight(Rect local, const Affine2D& toScreen, Color dark, Vector2 centre, float radius,
                     float softEdge = 1.5f, const std::optional<Rect>& clip = std::nullopt);
  // Any mesh in local space; a null texture draws vertex colours only.
  void DrawMesh(const Mesh& mesh, const Affine2D& toScreen, const std::shared_ptr<Texture>& texture,
                const std::optional<Rect>& clip = std::nullopt);

  // The current frame as RGBA, row 0 at the top of the screen.
  std::shared_ptr<Texture> Screenshot();
  // As PNG, replacing the file atomically; false with an error logged when it cannot be written.
  bool SaveScreenshot(const std::string& path);

  const RenderStats& Stats() const;
  // Drops GPU copies of textures that died; also done at every EndFrame.
  void CollectTextures();

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  // What ends every frame, drawn or kept: the window's present and the release of unused textures.
  void FinishFrame();
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
