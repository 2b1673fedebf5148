#pragma once
// Shows an element tree on a canvas: a Graphic over its RectTransform, so the canvas renderer
// draws it in hierarchy order, the UI raycaster hits it where a pickable element lies, and the UI
// dump lists its elements (with their rectangles in panel pixels and on the screen). Pointer
// presses, drags, releases and the wheel the event system sends to the object go to the elements;
// typed text goes to the focused text field; ticks run every frame on the engine's unscaled clock.
//
// The panel lays the tree out again only when something in it changed (style, classes, sheets,
// texts, children, the panel's size or the text measurer), then sends geometry-changed events, so
// a frame of an unchanged tree costs its ticks and nothing more.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/elements/VisualElement.h"

namespace engine::elements {

class TextField;

struct PanelSettings {
  float scale = 1;  // canvas units per panel pixel (without a reference resolution)
  // When set, the panel is scaled so that it covers at least this many panel pixels on both axes
  // and exactly that on one (a phone of any shape then shows the same design).
  std::optional<Vector2> referenceResolution;
  std::vector<std::shared_ptr<StyleSheet>> styleSheets;  // later sheets win
};

// One thing to draw, in panel pixels.
struct ElementDrawItem {
  Rect rect;
  Color color;         // background, border or text colour
  std::string text;    // empty: a filled (rounded) rectangle
  float fontSize = 0;
  float radius = 0;    // corner radius of a rectangle
  bool bold = false;
  TextAlign align = TextAlign::Left;
  bool wrap = true;
  std::optional<Rect> clip;  // panel pixels
};

class ElementPanel : public Graphic,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler,
                     public IInitializePotentialDragHandler,
                     public IScrollHandler {
 public:
  static void Describe(ComponentSchema& schema);
  ElementPanel();
  ~ElementPanel() override;

  PanelSettings settings;
  VisualElement& root() { return *_root; }
  const VisualElement& root() const { return *_root; }

  // Lays the tree out over the RectTransform's size when it changed since the last layout.
  void Layout();
  // Canvas units per panel pixel, with the reference resolution applied.
  float EffectiveScale() const;
  Vector2 PanelSize() const;
  // The device's safe area in panel pixels; empty when the panel or the screen has no size.
  Rect SafeArea() const;
  // The top-most element under a point (panel pixels) that takes pointer events, else null.
  VisualElement* Pick(Vector2 point);
  // Dispatches to the picked element (the root when nothing is picked) through both phases.
  void SendPointerDown(Vector2 point, int pointerId = 0, int button = 0);
  void SendPointerMove(Vector2 point, int pointerId = 0, int pressedButtons = 1);
  void SendPointerUp(Vector2 point, int pointerId = 0, int button = 0);
  // Wheel notches at a point (positive y: towards the end).
  void SendWheel(Vector2 point, Vector2 delta);
  void Dispatch(PointerEventBase& event, std::type_index type, Vector2 point);

  // Keyboard focus for text fields; null clears it.
  void Focus(TextField* field);
  TextField* Focused() const { return _focused; }
  // Typed text for the focused field (what Update hands over from the input each frame).
  void SendText(const std::string& typed);

  // Screen pixels (origin bottom left) to panel pixels and back.
  Vector2 ScreenToPanel(Vector2 screenPoint) const;
  Rect PanelToScreen(Rect panelRect) const;
  std::vector<ElementDrawItem> CollectDrawItems();
  // The tree as JSON text for the UI dump.
  std::string DumpJson() const;
  // How many layouts ran (tests, benchmarks).
  int LayoutCount() const { return _layoutCount; }

  bool Raycast(Vector2 screenPoint) const override;
  // The tree's own changes count through its epochs, as its drawing and picking do.
  void AddLook(UiFingerprint& look) const override;
  void Update() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 private:
  friend class VisualElement;
  struct Pending {
    VisualElement* element;
    Rect oldRect, newRect;
  };
  void RunLayout();
  Vector2 LayoutNode(VisualElement& e, float availableWidth, std::optional<float> forcedWidth,
                     std::optional<float> forcedHeight);
  Vector2 LayoutFlow(VisualElement& e, const ResolvedStyle& rs, float innerWidth, std::optional<float> innerHeight);
  void PlaceWorld(VisualElement& e, Vector2 parentOrigin, std::optional<Rect> clip);
  void TrackScheduled(VisualElement* e);
  void TrackLayoutPasses(VisualElement* e);
  void Forget(VisualElement* e);

  std::unique_ptr<VisualElement> _root;
  std::vector<VisualElement*> _scheduledElements;
  std::vector<VisualElement*> _layoutPassElements;
  std::vector<Pending> _pendingGeometry;
  TextField* _focused = nullptr;
  uint64_t _laidOutEpoch = 0;
  Vector2 _laidOutSize{-1, -1};
  uint64_t _laidOutGeneration = 0;
  std::vector<const StyleSheet*> _laidOutSheets;
  bool _inLayout = false;
  int _layoutCount = 0;
  std::vector<ElementDrawItem> _drawItems;
  uint64_t _drawEpoch = 0;
  int _drawLayoutCount = -1;
};

}  // namespace engine::elements
