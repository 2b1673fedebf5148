#pragma once
// Shows an element tree on a canvas: a Graphic over its RectTransform, so the canvas renderer
// draws it in hierarchy order, the UI raycaster hits it where a pickable element lies, and the UI
// dump lists its elements. Pointer presses, drags and releases the event system sends to the
// object go to the elements; ticks run every frame on the engine's unscaled clock.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/elements/VisualElement.h"

namespace engine::elements {

struct PanelSettings {
  float scale = 1;  // canvas units per panel pixel
  std::vector<std::shared_ptr<StyleSheet>> styleSheets;  // later sheets win
};

// One thing to draw, in panel pixels.
struct ElementDrawItem {
  Rect rect;
  Color color;         // background, or text colour when `text` is set
  std::string text;
  float fontSize = 0;
};

class ElementPanel : public Graphic,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler,
                     public IInitializePotentialDragHandler {
 public:
  static void Describe(ComponentSchema& schema);
  ElementPanel();
  ~ElementPanel() override;

  PanelSettings settings;
  VisualElement& root() { return *_root; }
  const VisualElement& root() const { return *_root; }

  // Lays the tree out over the RectTransform's size.
  void Layout();
  Vector2 PanelSize() const;
  // The top-most element under a point (panel pixels) that takes pointer events, else null.
  VisualElement* Pick(Vector2 point);
  // Dispatches to the picked element (the root when nothing is picked) through both phases.
  void SendPointerDown(Vector2 point, int pointerId = 0, int button = 0);
  void SendPointerMove(Vector2 point, int pointerId = 0, int pressedButtons = 1);
  void SendPointerUp(Vector2 point, int pointerId = 0, int button = 0);
  void Dispatch(PointerEventBase& event, std::type_index type, Vector2 point);

  // Screen pixels (origin bottom left) to panel pixels.
  Vector2 ScreenToPanel(Vector2 screenPoint) const;
  std::vector<ElementDrawItem> CollectDrawItems();
  // The tree as JSON text for the UI dump.
  std::string DumpJson() const;

  bool Raycast(Vector2 screenPoint) const override;
  void Update() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;

 private:
  static Vector2 LayoutNode(VisualElement& e, float availableWidth, bool stretch);
  static void PlaceWorld(VisualElement& e, Vector2 parentOrigin);
  std::unique_ptr<VisualElement> _root;
};

}  // namespace engine::elements
