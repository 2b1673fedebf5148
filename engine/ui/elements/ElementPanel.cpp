#include "engine/ui/elements/ElementPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/input/UiDump.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine::elements {

void ElementPanel::Describe(ComponentSchema& schema) { Graphic::Describe(schema); }
SPOTDIFF_COMPONENT(ElementPanel, "ElementPanel");

namespace {

bool Shown(const VisualElement& e) { return e.resolvedStyle().display != DisplayStyle::None; }

nlohmann::json DumpNode(const VisualElement& e) {
  nlohmann::json node;
  node["name"] = e.name;
  const std::string type = Demangle(typeid(e).name());
  node["type"] = type.substr(type.rfind("::") == std::string::npos ? 0 : type.rfind("::") + 2);
  const Rect r = e.worldBound();
  auto round = [](float v) { return std::round(v * 100.0) / 100.0 + 0.0; };
  node["rect"] = {round(r.x), round(r.y), round(r.width), round(r.height)};
  if (!e.GetClasses().empty()) node["classes"] = e.GetClasses();
  const ResolvedStyle rs = e.resolvedStyle();
  node["display"] = rs.display == DisplayStyle::None ? "none" : "flex";
  node["opacity"] = round(rs.opacity);
  node["pickingMode"] = e.pickingMode == PickingMode::Position ? "position" : "ignore";
  if (auto* label = dynamic_cast<const Label*>(&e); label && !label->text.empty()) node["text"] = label->text;
  if (!e.Children().empty()) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& c : e.Children()) children.push_back(DumpNode(*c));
    node["children"] = std::move(children);
  }
  return node;
}

[[maybe_unused]] const bool kDumper = [] {
  UiDump::RegisterDumper<ElementPanel>(
      [](const ElementPanel& panel, UiDumpFields& fields) { fields.SetJson("elements", panel.DumpJson()); });
  return true;
}();

}  // namespace

ElementPanel::ElementPanel() : _root(std::make_unique<VisualElement>("root")) {
  _root->pickingMode = PickingMode::Ignore;  // clicks on the panel's empty parts pass through
  _root->SetPanel(this);
  color = Color{1, 1, 1, 1};
}

ElementPanel::~ElementPanel() { _root->SetPanel(nullptr); }

Vector2 ElementPanel::PanelSize() const {
  const RectTransform* rt = GetRectTransform();
  const float scale = settings.scale > 0 ? settings.scale : 1;
  if (!rt) return {0, 0};
  const Rect r = rt->GetRect();
  return {r.width / scale, r.height / scale};
}

Vector2 ElementPanel::LayoutNode(VisualElement& e, float availableWidth, bool stretch) {
  const ResolvedStyle rs = e.resolvedStyle();
  const Vector2 content = e.MeasureContent();
  const bool leaf = e.Children().empty();
  std::optional<float> width = rs.width;
  if (!width && stretch) width = availableWidth;
  if (!width && leaf) width = content.x;
  const float inner = width ? *width : availableWidth;

  float cx = 0, cy = 0, lineHeight = 0, maxX = 0;
  for (auto& child : e._children) {
    if (!Shown(*child)) {
      child->_layout = {};
      continue;
    }
    const ResolvedStyle cs = child->resolvedStyle();
    const bool column = rs.flexDirection == FlexDirection::Column;
    const bool absolute = cs.position == Position::Absolute;
    const Vector2 size = LayoutNode(*child, inner, column && !absolute && !cs.width);
    if (absolute) {
      child->_layout = {cs.left, cs.top, size.x, size.y};
      continue;
    }
    if (column) {
      child->_layout = {cs.left, cy + cs.top, size.x, size.y};
      cy += size.y;
      maxX = std::max(maxX, size.x);
    } else {
      if (rs.flexWrap && cx > 0 && cx + size.x > inner) {
        cx = 0;
        cy += lineHeight;
        lineHeight = 0;
      }
      child->_layout = {cx + cs.left, cy + cs.top, size.x, size.y};
      cx += size.x;
      maxX = std::max(maxX, cx);
      lineHeight = std::max(lineHeight, size.y);
    }
  }
  if (rs.flexDirection == FlexDirection::Row) cy += lineHeight;
  const float w = width ? *width : maxX;
  const float h = rs.height ? *rs.height : (leaf ? content.y : cy);
  e._layout.width = w;
  e._layout.height = h;
  return {w, h};
}

void ElementPanel::PlaceWorld(VisualElement& e, Vector2 origin) {
  e._world = {origin.x + e._layout.x, origin.y + e._layout.y, e._layout.width, e._layout.height};
  for (auto& c : e._children) PlaceWorld(*c, {e._world.x, e._world.y});
}

void ElementPanel::Layout() {
  const Vector2 size = PanelSize();
  _root->style.width = size.x;
  _root->style.height = size.y;
  _root->_layout = {0, 0, size.x, size.y};
  LayoutNode(*_root, size.x, true);
  _root->_layout.x = _root->_layout.y = 0;
  PlaceWorld(*_root, {0, 0});
}

VisualElement* ElementPanel::Pick(Vector2 point) {
  Layout();
  std::function<VisualElement*(VisualElement&)> pick = [&](VisualElement& e) -> VisualElement* {
    const ResolvedStyle rs = e.resolvedStyle();
    if (rs.display == DisplayStyle::None) return nullptr;
    for (auto it = e._children.rbegin(); it != e._children.rend(); ++it)
      if (VisualElement* hit = pick(**it)) return hit;
    if (e.pickingMode == PickingMode::Position && e.worldBound().Contains(point)) return &e;
    return nullptr;
  };
  return pick(*_root);
}

void ElementPanel::Dispatch(PointerEventBase& event, std::type_index type, Vector2 point) {
  VisualElement* target = Pick(point);
  if (!target) target = _root.get();
  event.target = target;
  event.position = point;
  std::vector<VisualElement*> path;
  for (VisualElement* e = target; e; e = e->parent()) path.push_back(e);
  for (auto it = path.rbegin(); it != path.rend() && !event.IsPropagationStopped(); ++it)
    (*it)->HandleEvent(event, type, true);
  for (auto it = path.begin(); it != path.end() && !event.IsPropagationStopped(); ++it)
    (*it)->HandleEvent(event, type, false);
}

void ElementPanel::SendPointerDown(Vector2 point, int pointerId, int button) {
  PointerDownEvent e;
  e.pointerId = pointerId;
  e.button = button;
  e.pressedButtons = button == 0 ? 1 : (1 << std::max(button, 0));
  Dispatch(e, typeid(PointerDownEvent), point);
}

void ElementPanel::SendPointerMove(Vector2 point, int pointerId, int pressedButtons) {
  PointerMoveEvent e;
  e.pointerId = pointerId;
  e.pressedButtons = pressedButtons;
  Dispatch(e, typeid(PointerMoveEvent), point);
}

void ElementPanel::SendPointerUp(Vector2 point, int pointerId, int button) {
  PointerUpEvent e;
  e.pointerId = pointerId;
  e.button = button;
  Dispatch(e, typeid(PointerUpEvent), point);
}

Vector2 ElementPanel::ScreenToPanel(Vector2 screenPoint) const {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return screenPoint;
  const Vector2 local = rt->WorldMatrix().Inverse().Apply(screenPoint);
  const Rect r = rt->GetRect();
  const float scale = settings.scale > 0 ? settings.scale : 1;
  return {(local.x - r.x) / scale, (r.YMax() - local.y) / scale};
}

bool ElementPanel::Raycast(Vector2 screenPoint) const {
  if (!Graphic::Raycast(screenPoint)) return false;
  return const_cast<ElementPanel*>(this)->Pick(ScreenToPanel(screenPoint)) != nullptr;
}

std::vector<ElementDrawItem> ElementPanel::CollectDrawItems() {
  Layout();
  std::vector<ElementDrawItem> items;
  std::function<void(VisualElement&, float)> walk = [&](VisualElement& e, float alpha) {
    const ResolvedStyle rs = e.resolvedStyle();
    if (rs.display == DisplayStyle::None) return;
    alpha *= rs.opacity;
    if (alpha <= 0) return;
    const Rect r = e.worldBound();
    if (rs.backgroundColor.a > 0) {
      Color c = rs.backgroundColor;
      c.a *= alpha;
      items.push_back({r, c, {}, 0});
    }
    if (auto* label = dynamic_cast<Label*>(&e); label && !label->text.empty()) {
      Color c = rs.color;
      c.a *= alpha;
      items.push_back({r, c, label->text, rs.fontSize});
    }
    for (auto& child : e._children) walk(*child, alpha);
  };
  walk(*_root, 1);
  return items;
}

std::string ElementPanel::DumpJson() const {
  const_cast<ElementPanel*>(this)->Layout();
  return DumpNode(*_root).dump();
}

void ElementPanel::Update() {
  Layout();
  if (Engine* engine = Engine::TryCurrent()) _root->RunScheduled(engine->Time().unscaledTime);
}

namespace {
int ButtonOf(const PointerEventData& data) {
  // Mouse ids: -1 left, -2 right, -3 middle; touches are primary.
  return data.pointerId < 0 ? -data.pointerId - 1 : 0;
}
}  // namespace

void ElementPanel::OnPointerDown(PointerEventData& data) {
  SendPointerDown(ScreenToPanel(data.position), data.pointerId, ButtonOf(data));
}
void ElementPanel::OnPointerUp(PointerEventData& data) {
  SendPointerUp(ScreenToPanel(data.position), data.pointerId, ButtonOf(data));
}
void ElementPanel::OnDrag(PointerEventData& data) {
  const int button = ButtonOf(data);
  SendPointerMove(ScreenToPanel(data.position), data.pointerId, 1 << button);
}
void ElementPanel::OnInitializePotentialDrag(PointerEventData&) {}

}  // namespace engine::elements
