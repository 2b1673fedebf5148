#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextEngine.h"
#include "engine/scene/ComponentKinds.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskUtility.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/elements/ElementPanel.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiFingerprint.h"

namespace engine {
namespace detail {
// The first that fits, in this order.
enum class DrawAs : uint8_t { Other, Panel, Image, Raw, Text };
}  // namespace detail

namespace {

using detail::DrawAs;

struct DrawKinds {
  bool canvas = false, group = false, mask = false, rectMask = false, graphic = false;
  DrawAs drawAs = DrawAs::Other;
};

// Text textures are made per on-screen density; steps keep a scaling animation from making a new one every frame.
float DensityStep(float scale) {
  constexpr float kStep = 1.0f / 16;
  return std::max(kStep, std::round(std::fabs(scale) / kStep) * kStep);
}

bool IsSpotlight(const Graphic& graphic) {
  return graphic.material && (graphic.material->HasProperty("_Center") || graphic.material->HasProperty("_Slider"));
}

// Into `mesh`, whose storage is reused from one graphic to the next.
void ToMesh(const UIMesh& ui, float alpha, Mesh& mesh) {
  mesh.vertices.clear();
  mesh.vertices.reserve(ui.vertices.size());
  for (const UIVertex& v : ui.vertices) {
    Color c = v.color;
    c.a *= alpha;
    // Widgets build their meshes with v counted from the texture's top row, as the renderer does.
    mesh.vertices.push_back({v.position, v.uv, c});
  }
  mesh.indices.clear();
  mesh.indices.reserve(ui.indices.size());
  for (uint32_t i : ui.indices) mesh.indices.push_back(static_cast<int>(i));
}

// What a component is to drawing, found once per class.
DrawKinds ClassifyForDrawing(const Component& c) {
  DrawKinds kinds;
  kinds.canvas = dynamic_cast<const Canvas*>(&c) != nullptr;
  kinds.group = dynamic_cast<const CanvasGroup*>(&c) != nullptr;
  kinds.mask = dynamic_cast<const Mask*>(&c) != nullptr;
  kinds.rectMask = dynamic_cast<const RectMask2D*>(&c) != nullptr;
  kinds.graphic = dynamic_cast<const Graphic*>(&c) != nullptr;
  if (dynamic_cast<const elements::ElementPanel*>(&c)) kinds.drawAs = DrawAs::Panel;
  else if (dynamic_cast<const Image*>(&c)) kinds.drawAs = DrawAs::Image;
  else if (dynamic_cast<const RawImage*>(&c)) kinds.drawAs = DrawAs::Raw;
  else if (dynamic_cast<const Text*>(&c)) kinds.drawAs = DrawAs::Text;
  return kinds;
}

DrawKinds KindsOf(const Component& c) { return KindsOfComponent<DrawKinds, ClassifyForDrawing>(c); }

}  // namespace

SceneRenderer::SceneRenderer(Renderer& renderer) : SceneRenderer(renderer, TextEngine::Default()) {}

SceneRenderer::SceneRenderer(Renderer& renderer, TextEngine& text) : _renderer(renderer), _text(text) {
  TextEngine::InstallAsTextMeasurer(_text);
  _measurerGeneration = TextMeasurer::Generation();
}

SceneRenderer::~SceneRenderer() {
  Detach();
  // Back to the estimate, unless someone installed another measurer since.
  if (TextMeasurer::Generation() == _measurerGeneration) TextMeasurer::Install(nullptr);
}

void SceneRenderer::Attach(Engine& engine) {
  Detach();
  _engine = &engine;
  _hook = engine.AddFrameHook(FramePhase::Draw, [this] { DrawFrame(); });
}

void SceneRenderer::Detach() {
  // The engine may already be gone (it is usually made first and destroyed last, but not always).
  if (_engine && Engine::TryCurrent() == _engine) _engine->RemoveFrameHook(_hook);
  _engine = nullptr;
  _hook = 0;
}

const std::vector<Canvas*>& SceneRenderer::ActiveCanvases() {
  const SceneManager* scenes = Engine::TryCurrent() ? &SceneManager::Current() : nullptr;
  const uint64_t version = GameObject::HierarchyVersion();
  if (scenes != _canvasesOf || version != _canvasesVersion) {
    _canvasesOf = scenes;
    _canvasesVersion = version;
    _canvases = scenes ? scenes->FindObjectsOfType<Canvas>() : std::vector<Canvas*>{};
  }
  return _canvases;
}

void SceneRenderer::DrawFrame() {
  // Every active canvas, in hierarchy order; roots and nested layers are picked from it.
  const std::vector<Canvas*>& found = ActiveCanvases();
  std::vector<Canvas*> roots = Canvas::RootCanvasesInDrawOrder(found);
  for (Canvas* canvas : roots) canvas->UpdateRootLayout();
  if (!roots.empty()) UpdateAllLayouts();

  // Layers: the root canvases, then nested canvases that sort themselves, all by sorting order.
  std::vector<std::pair<int, GameObject*>> layers;
  for (Canvas* canvas : roots) layers.emplace_back(canvas->sortingOrder, canvas->GetGameObject());
  for (Canvas* canvas : roots) {
    const GameObject* rootObject = canvas->GetGameObject();
    for (Canvas* nested : found) {
      const GameObject* at = nested->GetGameObject();
      if (nested != canvas && nested->overrideSorting && nested->IsActiveAndEnabled() &&
          (at == rootObject || at->IsChildOf(rootObject)))
        layers.emplace_back(nested->sortingOrder, nested->GetGameObject());
    }
  }
  std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // Once laid out, a UI that reads as it did when this object drew the frame the target still
  // shows would record that frame again: it stands.
  const uint64_t ui = UiFingerprint::OfLoadedScenes();
  // The hover of the next frame reads what this one shows.
  auto noteDrawn = [ui] {
    if (Engine* engine = Engine::TryCurrent())
      UiFingerprint::NoteDrawn(UiFingerprint().Add(ui).Add(UiFingerprint::Resources()).Value(),
                               engine->Time().frameCount);
  };
  UiFingerprint look;
  look.Add(ui).Add(clearColor).Add(_renderer.Width()).Add(_renderer.Height());
  look.Add(TextMeasurer::Generation()).Add(std::string_view(_text.DefaultLanguage()));
  if (_shownValid && look.Value() == _shownLook && UiFingerprint::Resources() == _shownResources &&
      _renderer.FramesEnded() == _shownFrame && _renderer.KeepFrame()) {
    _shownFrame = _renderer.FramesEnded();
    ++_keptUnchanged;
    noteDrawn();
    return;
  }
  _drawn = 0;
  // Drawing moves nothing: each object's rect and placement are worked out once for all its graphics.
  const RectTransform::FrozenScope frozen;

  _layerAlpha = 1;
  _renderer.BeginFrame(clearColor);
  for (const auto& [order, object] : layers) {
    // A layer starts inside its parents: their groups and masks apply to it as to any child.
    Inherited above;
    above.alpha = CanvasGroup::EffectiveAlpha(object->Parent());
    for (const GameObject* p = object->Parent(); p; p = p->Parent()) MaskUtility::AddOwnMasks(p, above.clip);
    DrawObject(object, true, above);
  }
  _renderer.EndFrame();
  _shownValid = true;
  _shownLook = look.Value();
  _shownResources = UiFingerprint::Resources();  // with the textures this frame's text made
  _shownFrame = _renderer.FramesEnded();
  noteDrawn();
}

// Whether the fading group at `object` is drawn as one layer: worth it with two graphics or more,
// and right only when every graphic in it fades with it.
bool FadesAsLayer(GameObject* object) {
  int graphics = 0;
  for (Graphic* graphic : object->GetComponentsInChildren<Graphic>()) graphics += graphic->Enabled() ? 1 : 0;
  if (graphics < 2) return false;
  for (CanvasGroup* group : object->GetComponentsInChildren<CanvasGroup>())
    if (group->GetGameObject() != object && group->ignoreParentGroups) return false;
  return true;
}

void SceneRenderer::DrawObject(GameObject* object, bool layerRoot, const Inherited& above) {
  if (!object || !object->ActiveInHierarchy()) return;
  // One pass over the components: the first canvas and mask (those GetComponent would find), the
  // groups, whether it clips its children, how many graphics.
  const Canvas* canvas = nullptr;
  const Mask* mask = nullptr;
  bool hasGroup = false;
  bool hasEnabledGroup = false;
  bool hasRectMask = false;
  int graphics = 0;
  object->ForEachLiveComponent([&](Component& c) {
    const DrawKinds kinds = KindsOf(c);
    if (kinds.canvas && !canvas) canvas = static_cast<const Canvas*>(&c);
    if (kinds.mask && !mask) mask = static_cast<const Mask*>(&c);
    if (kinds.group) {
      hasGroup = true;
      hasEnabledGroup = hasEnabledGroup || c.Enabled();
    }
    hasRectMask = hasRectMask || kinds.rectMask;
    graphics += kinds.graphic ? 1 : 0;
  });
  if (!layerRoot && canvas && canvas->overrideSorting && canvas->Enabled()) return;
  // An object without enabled groups of its own fades exactly as its parent does; one with groups
  // works its alpha out up the hierarchy (a group may ignore its parents).
  const float effectiveAlpha = hasEnabledGroup ? CanvasGroup::EffectiveAlpha(object) : above.alpha;
  // The outermost fading group draws its children at full opacity into a layer, faded once.
  bool layered = false;
  if (_layerAlpha == 1 && hasGroup) {
    const float alpha = effectiveAlpha;
    if (alpha > 0 && alpha < 1 && FadesAsLayer(object)) {
      _renderer.BeginGroup(alpha);
      _layerAlpha = alpha;
      layered = true;
    }
  }
  if (graphics > 0) {
    const bool hidden = mask && mask->Enabled() && !mask->showMaskGraphic;
    const float alpha = std::min(1.0f, effectiveAlpha / _layerAlpha);
    if (!hidden && alpha > 0) {
      const std::optional<Rect> clip = above.clip.ToRect();
      object->ForEachLiveComponent([&](Component& c) {
        const DrawKinds kinds = KindsOf(c);
        if (kinds.graphic && c.Enabled()) DrawGraphic(static_cast<Graphic*>(&c), kinds.drawAs, alpha, clip);
      });
    }
  }
  if (const int children = object->ChildCount(); children > 0) {
    Inherited below{effectiveAlpha, above.clip};
    if (mask || hasRectMask) MaskUtility::AddOwnMasks(object, below.clip);
    // Drawing changes no hierarchy, so the children are walked in place.
    for (int i = 0; i < children; ++i) DrawObject(object->GetChild(i), false, below);
  }
  if (layered) {
    _renderer.EndGroup();
    _layerAlpha = 1;
  }
}

void SceneRenderer::DrawGraphic(Graphic* graphic, DrawAs drawAs, float alpha, const std::optional<Rect>& clip) {
  if (clip && (clip->width <= 0 || clip->height <= 0)) return;
  RectTransform* rt = graphic->GetRectTransform();
  if (!rt) return;
  const Affine2D toScreen = rt->WorldMatrix();
  const Rect rect = rt->GetRect();

  if (IsSpotlight(*graphic)) {
    const Material& m = *graphic->material;
    const Vector4 centre = m.GetVector("_Center");
    Color dark = graphic->color;
    dark.a *= alpha;
    _renderer.DrawSpotlight(rect, toScreen, dark, {centre.x, centre.y}, m.GetFloat("_Slider"),
                            m.GetFloat("_Soft", 1.5f), clip);
    ++_drawn;
    return;
  }
  if (drawAs == DrawAs::Panel) {
    DrawElements(*static_cast<elements::ElementPanel*>(graphic), alpha, toScreen, rect, clip);
    return;
  }
  if (drawAs == DrawAs::Image) {
    auto* image = static_cast<Image*>(graphic);
    _uiMesh.Clear();
    image->PopulateMesh(_uiMesh);
    ToMesh(_uiMesh, alpha, _mesh);
    const auto& sprite = image->ActiveSprite();
    _renderer.DrawMesh(_mesh, toScreen, sprite ? sprite->GetTexture() : nullptr, clip);
    ++_drawn;
    return;
  }
  if (drawAs == DrawAs::Raw) {
    auto* raw = static_cast<RawImage*>(graphic);
    _uiMesh.Clear();
    raw->PopulateMesh(_uiMesh);
    ToMesh(_uiMesh, alpha, _mesh);
    _renderer.DrawMesh(_mesh, toScreen, raw->texture, clip);
    ++_drawn;
    return;
  }
  if (drawAs == DrawAs::Text) {
    auto* text = static_cast<Text*>(graphic);
    if (text->text.empty()) return;
    TextSettings s;
    s.font = text->font;
    s.fontSize = text->DrawnFontSize();
    s.style = text->fontStyle;
    s.lineSpacing = text->lineSpacing;
    s.alignment = text->alignment;
    s.wrap = text->horizontalOverflow == Text::HorizontalWrapMode::Wrap;
    s.truncate = text->verticalOverflow == Text::VerticalWrapMode::Truncate;
    s.richText = text->supportRichText;
    if (text->visualOrder) s.direction = TextSettings::Direction::Visual;
    s.pixelsPerUnit = DensityStep(toScreen.ScaleX());
    RenderedText rendered = _text.Render(text->text, s, rect.Size());
    if (!rendered.texture) return;
    const Rect quad{rect.x + rendered.rect.x, rect.y + rendered.rect.y, rendered.rect.width, rendered.rect.height};
    Color tint = text->color;
    tint.a *= alpha;
    Mesh mesh;
    mesh.AddQuad(quad, {0, 0, 1, 1}, tint);
    _renderer.DrawMesh(mesh, toScreen, rendered.texture, clip);
    if (rendered.coloredTexture) {
      // Tagged colours replace the text's colour; fading still applies.
      mesh.Clear();
      mesh.AddQuad(quad, {0, 0, 1, 1}, Color{1, 1, 1, tint.a});
      _renderer.DrawMesh(mesh, toScreen, rendered.coloredTexture, clip);
    }
    ++_drawn;
  }
}

// Element trees: panel pixels (y down from the rectangle's top) to the rectangle's local space.
namespace {
// A filled rectangle with rounded corners as quads (corner fans as degenerate quads).
void AddRounded(Mesh& mesh, Rect r, float radius, Color c) {
  radius = std::min({radius, r.width / 2, r.height / 2});
  if (radius < 0.5f) {
    mesh.AddQuad(r, {0, 0, 1, 1}, c);
    return;
  }
  // A fan of triangles from the centre over the outline: no piece is an axis-aligned box, which
  // the renderer would fill on whole pixels each on its own and leave seams between.
  const Vector2 centres[4] = {{r.x + radius, r.y + radius},
                              {r.XMax() - radius, r.y + radius},
                              {r.XMax() - radius, r.YMax() - radius},
                              {r.x + radius, r.YMax() - radius}};
  constexpr int kSteps = 6;
  std::vector<Vector2> outline;
  for (int k = 0; k < 4; ++k) {
    const float from = static_cast<float>(M_PI) + k * static_cast<float>(M_PI) / 2;
    for (int i = 0; i <= kSteps; ++i) {
      const float angle = from + i * static_cast<float>(M_PI) / 2 / kSteps;
      outline.push_back({centres[k].x + radius * std::cos(angle), centres[k].y + radius * std::sin(angle)});
    }
  }
  const Vector2 centre = r.Center();
  const Vector2 uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector2& p0 = outline[i];
    const Vector2& p1 = outline[(i + 1) % outline.size()];
    const Vector2 corners[4] = {centre, p0, p1, p1};
    mesh.AddQuad(corners, uv, c);
  }
}
}  // namespace

void SceneRenderer::DrawElements(elements::ElementPanel& panel, float alpha, const Affine2D& toScreen, const Rect& rect,
                                 const std::optional<Rect>& clip) {
  const float scale = panel.EffectiveScale();
  auto toLocal = [&](const Rect& p) {
    return Rect{rect.x + p.x * scale, rect.YMax() - (p.y + p.height) * scale, p.width * scale, p.height * scale};
  };
  for (const auto& item : panel.CollectDrawItems()) {
    const Rect local = toLocal(item.rect);
    std::optional<Rect> itemClip = clip;
    if (item.clip) {
      const Rect l = toLocal(*item.clip);
      const Vector2 a = toScreen.Apply({l.x, l.y}), b = toScreen.Apply({l.XMax(), l.YMax()});
      Rect s = Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
      if (clip) {
        const float x0 = std::max(s.x, clip->x), y0 = std::max(s.y, clip->y);
        const float x1 = std::min(s.XMax(), clip->XMax()), y1 = std::min(s.YMax(), clip->YMax());
        s = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      }
      if (s.width <= 0 || s.height <= 0) continue;
      itemClip = s;
    }
    Color tint = item.color;
    tint.a *= alpha * panel.color.a;
    Mesh mesh;
    if (item.text.empty()) {
      AddRounded(mesh, local, item.radius * scale, tint);
      _renderer.DrawMesh(mesh, toScreen, nullptr, itemClip);
    } else {
      TextSettings s;
      s.fontSize = static_cast<int>(std::lround(item.fontSize * scale));
      s.style = item.bold ? FontStyle::Bold : FontStyle::Normal;
      s.wrap = item.wrap;
      s.alignment = item.align == elements::TextAlign::Center  ? TextAnchor::MiddleCenter
                    : item.align == elements::TextAlign::Right ? TextAnchor::MiddleRight
                                                               : TextAnchor::MiddleLeft;
      s.pixelsPerUnit = DensityStep(toScreen.ScaleX());
      RenderedText rendered = _text.Render(item.text, s, local.Size());
      if (!rendered.texture) continue;
      const Rect quad{local.x + rendered.rect.x, local.y + rendered.rect.y, rendered.rect.width, rendered.rect.height};
      mesh.AddQuad(quad, {0, 0, 1, 1}, tint);
      _renderer.DrawMesh(mesh, toScreen, rendered.texture, itemClip);
    }
    ++_drawn;
  }
}

}  // namespace engine
