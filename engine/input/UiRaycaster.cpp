#include "engine/input/UiRaycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentKinds.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

struct Kinds {
  bool rect = false, canvas = false, graphic = false;
};

Kinds ClassifyForRaycast(const Component& component) {
  return {dynamic_cast<const RectTransform*>(&component) != nullptr, dynamic_cast<const Canvas*>(&component) != nullptr,
          dynamic_cast<const Graphic*>(&component) != nullptr};
}

Kinds KindsOf(const Component& component) { return KindsOfComponent<Kinds, ClassifyForRaycast>(component); }

struct Layer {
  int sortingOrder;
  int root;    // the root canvas it belongs to, by discovery
  int nested;  // 0 for the root canvas itself, then nested sorted canvases in discovery order
};

struct Hit {
  Graphic* graphic;
  int layer;
  int drawIndex;
};

// Walks every loaded scene once (root canvases are the first canvases on each path, found in
// the order Canvas::RootCanvasesInDrawOrder finds them) and gathers the graphics under the point.
class Collector {
 public:
  explicit Collector(Vector2 point) : _point(point) {}

  void Run() {
    for (Scene* scene : SceneManager::Current().AllScenes())
      for (GameObject* root : scene->RootObjects()) Walk(root, -1, Placement{});
  }

  // Top-most first.
  void Sort() {
    // Root canvases draw in ascending sorting order, ties in discovery order.
    std::vector<int> rank(_rootOrders.size());
    std::vector<int> byOrder(_rootOrders.size());
    for (std::size_t i = 0; i < byOrder.size(); ++i) byOrder[i] = static_cast<int>(i);
    std::stable_sort(byOrder.begin(), byOrder.end(), [this](int a, int b) {
      return _rootOrders[static_cast<std::size_t>(a)] < _rootOrders[static_cast<std::size_t>(b)];
    });
    for (std::size_t i = 0; i < byOrder.size(); ++i) rank[static_cast<std::size_t>(byOrder[i])] = static_cast<int>(i);
    std::sort(_hits.begin(), _hits.end(), [&](const Hit& a, const Hit& b) {
      const Layer& la = _layers[static_cast<std::size_t>(a.layer)];
      const Layer& lb = _layers[static_cast<std::size_t>(b.layer)];
      if (la.sortingOrder != lb.sortingOrder) return la.sortingOrder > lb.sortingOrder;
      int ra = rank[static_cast<std::size_t>(la.root)], rb = rank[static_cast<std::size_t>(lb.root)];
      if (ra != rb) return ra > rb;
      if (la.nested != lb.nested) return la.nested > lb.nested;
      return a.drawIndex > b.drawIndex;
    });
  }

  const std::vector<Hit>& Hits() const { return _hits; }
  int SortingOrderOf(const Hit& hit) const { return _layers[static_cast<std::size_t>(hit.layer)].sortingOrder; }

 private:
  int AddRootLayer(int sortingOrder) {
    int root = static_cast<int>(_rootOrders.size());
    _rootOrders.push_back(sortingOrder);
    _nestedCounts.push_back(0);
    _layers.push_back({sortingOrder, root, 0});
    return static_cast<int>(_layers.size()) - 1;
  }
  int AddNestedLayer(int inLayer, int sortingOrder) {
    int root = _layers[static_cast<std::size_t>(inLayer)].root;
    _layers.push_back({sortingOrder, root, ++_nestedCounts[static_cast<std::size_t>(root)]});
    return static_cast<int>(_layers.size()) - 1;
  }

  // Placement of the parent, handed down so each object costs O(1): the same arithmetic as
  // RectTransform::GetRect / LocalMatrix / WorldMatrix, which recompute their ancestors every call.
  struct Placement {
    Affine2D world;        // of the nearest ancestor with a rect transform (identity when none)
    bool hasRect = false;  // the direct parent has a rect transform
    Rect rect;             // its rectangle, in its own space
  };

  static Placement Place(const RectTransform& rt, const Placement& parent) {
    Vector2 parentSize = parent.hasRect ? parent.rect.Size() : Vector2{};
    float w = (rt.anchorMax.x - rt.anchorMin.x) * parentSize.x + rt.sizeDelta.x;
    float h = (rt.anchorMax.y - rt.anchorMin.y) * parentSize.y + rt.sizeDelta.y;
    Vector2 reference;
    if (parent.hasRect) {
      const Rect& pr = parent.rect;
      Vector2 minPt{pr.x + rt.anchorMin.x * pr.width, pr.y + rt.anchorMin.y * pr.height};
      Vector2 maxPt{pr.x + rt.anchorMax.x * pr.width, pr.y + rt.anchorMax.y * pr.height};
      reference = {Lerp(minPt.x, maxPt.x, rt.pivot.x), Lerp(minPt.y, maxPt.y, rt.pivot.y)};
    }
    Affine2D local = Affine2D::TRS(reference + rt.anchoredPosition, rt.localEulerZ, {rt.localScale.x, rt.localScale.y});
    return {parent.world * local, true, Rect{-rt.pivot.x * w, -rt.pivot.y * h, w, h}};
  }

  // Cheap and a little generous; Graphic::Raycast has the last word.
  bool MayContain(const Placement& placement) const {
    const Affine2D& m = placement.world;
    if (m.Determinant() == 0) return false;
    Vector2 local = m.Inverse().Apply(_point);
    const Rect& r = placement.rect;
    float slack = 1e-3f * std::max({1.0f, std::fabs(r.width), std::fabs(r.height)});
    return local.x >= r.x - slack && local.x <= r.XMax() + slack && local.y >= r.y - slack && local.y <= r.YMax() + slack;
  }

  // `layer` is -1 above the root canvases.
  void Walk(GameObject* object, int layer, const Placement& parent) {
    if (!object->ActiveInHierarchy()) return;
    const auto& components = object->AllComponents();
    const RectTransform* rt = nullptr;
    const Canvas* canvas = nullptr;
    bool hasGraphic = false;
    // Component is a non-virtual base of each kind, so the casts below are exact once the kind is known.
    for (const auto& component : components) {
      Component* c = component.get();
      if (c->IsDestroyed()) continue;
      const Kinds kinds = KindsOf(*c);
      if (kinds.rect && !rt) rt = static_cast<const RectTransform*>(c);
      if (kinds.canvas && !canvas) canvas = static_cast<const Canvas*>(c);
      hasGraphic = hasGraphic || kinds.graphic;
    }
    if (canvas) {
      if (!canvas->Enabled()) return;  // hides its subtree, nested canvases included
      if (layer < 0) layer = AddRootLayer(canvas->sortingOrder);
      else if (canvas->overrideSorting) layer = AddNestedLayer(layer, canvas->sortingOrder);
    }
    Placement own = rt ? Place(*rt, parent) : Placement{parent.world, false, {}};
    if (layer >= 0 && hasGraphic && rt) {
      const bool inside = MayContain(own);
      for (const auto& component : components) {
        if (!KindsOf(*component).graphic) continue;
        auto* graphic = static_cast<Graphic*>(component.get());
        if (graphic->IsDestroyed() || !graphic->Enabled() || !graphic->raycastTarget) continue;
        int drawIndex = _drawIndex++;
        if (inside && graphic->Raycast(_point)) _hits.push_back({graphic, layer, drawIndex});
      }
    }
    for (int i = 0, n = object->ChildCount(); i < n; ++i) Walk(object->GetChild(i), layer, own);
  }

  Vector2 _point;
  std::vector<Layer> _layers;
  std::vector<int> _rootOrders;
  std::vector<int> _nestedCounts;
  std::vector<Hit> _hits;
  int _drawIndex = 0;
};

bool PassesFilters(const Graphic& graphic, Vector2 point) {
  GameObject* object = graphic.GetGameObject();
  if (!CanvasGroup::BlocksRaycasts(object)) return false;
  for (GameObject* at = object; at; at = at->Parent()) {
    for (const auto& component : at->AllComponents()) {
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component.get());
      if (filter && component->IsActiveAndEnabled() && !filter->IsRaycastLocationValid(point)) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<RaycastResult> UiRaycaster::RaycastAll(Vector2 screenPoint) {
  Collector collector(screenPoint);
  collector.Run();
  collector.Sort();
  std::vector<RaycastResult> results;
  for (const Hit& hit : collector.Hits()) {
    if (!PassesFilters(*hit.graphic, screenPoint)) continue;
    RaycastResult result;
    result.gameObject = Ref<GameObject>(hit.graphic->GetGameObject());
    result.graphic = Ref<Graphic>(hit.graphic);
    result.sortingOrder = collector.SortingOrderOf(hit);
    result.index = static_cast<int>(results.size());
    results.push_back(std::move(result));
  }
  return results;
}

GameObject* UiRaycaster::RaycastTop(Vector2 screenPoint) {
  Collector collector(screenPoint);
  collector.Run();
  collector.Sort();
  for (const Hit& hit : collector.Hits())
    if (PassesFilters(*hit.graphic, screenPoint)) return hit.graphic->GetGameObject();
  return nullptr;
}

}  // namespace engine
