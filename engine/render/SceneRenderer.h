#pragma once
// Draws the UI of the loaded scenes through a Renderer, once per frame.
//
// Root canvases draw in ascending sorting order, and within a canvas every active object in
// hierarchy order (parents before children, siblings in order); a nested canvas with its own
// sorting draws as a layer of its own among the roots. Per graphic: canvas-group alpha
// multiplies its colour, masks above it clip it (to their screen bounding box), a mask's own
// graphic is skipped when the mask hides it. A fading group of several graphics is drawn as one
// layer faded once (Renderer::BeginGroup), so its children do not show through each other.
//
// A graphic whose material has "_Center" or "_Slider" is a spotlight: its rectangle darkens in
// the graphic's colour except for a clear circle of radius "_Slider" at "_Center" (x, y), both in
// the graphic's own rectangle space (pivot at the origin), feathered over "_Soft" units (1.5 when
// unset). A radius of 0 darkens all of it.
//
// Text is rendered by the TextEngine at the pixel density the object has on screen, so it stays
// sharp on scaled canvases, and drawn tinted by the text's colour. While a SceneRenderer lives, the
// widgets measure text (preferred sizes, best fit) with the same TextEngine, so what layout
// expects is what is drawn.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/MaskUtility.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class Renderer;
class TextEngine;
namespace elements {
class ElementPanel;
}
namespace detail {
enum class DrawAs : uint8_t;  // which widget class a graphic is drawn as
}

class SceneRenderer {
 public:
  // Neither is owned; both must outlive this object.
  explicit SceneRenderer(Renderer& renderer);
  SceneRenderer(Renderer& renderer, TextEngine& text);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  Color clearColor = Color::Black();

  // Lays the canvases out and draws one frame (presented in window mode).
  void DrawFrame();
  // Draws a frame in every Draw phase of the engine, until Detach or destruction.
  void Attach(Engine& engine);
  void Detach();

  int GraphicsDrawnLastFrame() const { return _drawn; }
  // Frames that stood as drawn before because the UI read as it did then, with no walk of it.
  uint64_t FramesKeptUnchanged() const { return _keptUnchanged; }

 private:
  // What an object gets from above: its canvas-group alpha (unless it has groups of its own) and
  // the masks clipping it. Passed down the walk instead of looked up per graphic.
  struct Inherited {
    float alpha = 1;
    MaskUtility::ClipBounds clip;
  };
  // Every canvas of an active object, in hierarchy order: found again only when the hierarchy
  // changed, as a still frame would otherwise walk every object to find the same few.
  const std::vector<Canvas*>& ActiveCanvases();
  void DrawObject(GameObject* object, bool layerRoot, const Inherited& above);
  void DrawGraphic(Graphic* graphic, detail::DrawAs drawAs, float alpha, const std::optional<Rect>& clip);
  void DrawElements(elements::ElementPanel& panel, float alpha, const Affine2D& toScreen, const Rect& rect,
                    const std::optional<Rect>& clip);

  Renderer& _renderer;
  TextEngine& _text;
  Engine* _engine = nullptr;  // not owned
  int _hook = 0;
  int _drawn = 0;
  float _layerAlpha = 1;  // the fade of the group being drawn as a layer; its children are drawn relative to it
  uint64_t _measurerGeneration = 0;  // the measurer installed by this object
  // The UI's fingerprint when this object drew the frame the renderer shows, and the renderer's
  // frame count just after: a frame ended by another drawer since is not ours to keep.
  bool _shownValid = false;
  uint64_t _shownLook = 0;
  uint64_t _shownResources = 0;
  uint64_t _shownFrame = 0;
  uint64_t _keptUnchanged = 0;
  const void* _canvasesOf = nullptr;  // the scene manager they were found in
  uint64_t _canvasesVersion = 0;
  std::vector<Canvas*> _canvases;
  // Scratch meshes of the graphic being drawn, kept so their storage is not made again per graphic.
  UIMesh _uiMesh;
  Mesh _mesh;
};

}  // namespace engine
