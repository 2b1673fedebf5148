/*
 * Lays out a tree of visual elements inside a rect transform, finds which element a pointer hits,
 * sends it events and turns the tree into a flat list of draw items. Layout() compares the tree
 * epoch, panel size, text generation and style sheets with those of the last run, and calls
 * RunLayout when one differs. LayoutNode and LayoutFlow then recurse through each other to size
 * and place boxes relative to their parents, and PlaceWorld turns these into panel coordinates and
 * clips. Picking, drawing, dumping and Update call Layout() first, so they read current boxes.
 * Panel coordinates start at the top left with y down.
 */
#include "engine/ui/elements/ElementPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UiDump.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiFingerprint.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "engine/ui/elements/ScrollView.h"
#include "engine/ui/elements/TextField.h"

namespace engine::elements {

void ElementPanel::Describe(ComponentSchema& schema) { Graphic::Describe(schema); }
SPOTDIFF_COMPONENT(ElementPanel, "ElementPanel");

namespace {

// Layout passes after which a tree that keeps changing itself is left as it is.
constexpr int kMaxLayoutPasses = 6;

bool Shown(const VisualElement& e) { return e.resolvedStyle().display != DisplayStyle::None; }

// The lower bound is applied last, so it wins when the two conflict: 50 with a minimum of 80 and a
// maximum of 60 becomes 60, then 80. The result is never negative, even without bounds.
float Clamp(float v, const std::optional<float>& lo, const std::optional<float>& hi) {
  if (hi) v = std::min(v, *hi);
  if (lo) v = std::max(v, *lo);
  return std::max(0.0f, v);
}

// No first rectangle means unclipped, so the other is taken whole. Rectangles that do not meet
// give a zero-sized one, not an empty optional, which would mean no clip: x ranges 0..10 and
// 20..30 give x 20 and width 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->XMax(), b.XMax()), y1 = std::min(a->YMax(), b.YMax());
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to -0.0, which would otherwise
// reach the dump with its sign.
double Round2(float v) { return std::round(v * 100.0) / 100.0 + 0.0; }

// Recurses through the children, hidden ones included, and gives each box twice: in panel
// coordinates and in screen pixels. The boxes are those of the last layout, so the caller lays out
// first.
nlohmann::json DumpNode(const ElementPanel& panel, const VisualElement& e) {
  nlohmann::json node;
  node["name"] = e.name;
  const std::string type = Demangle(typeid(e).name());
  // Keeps what follows the last "::", so "a::b::Label" becomes "Label"; a name without a namespace
  // is kept whole.
  node["type"] = type.substr(type.rfind("::") == std::string::npos ? 0 : type.rfind("::") + 2);
  const Rect r = e.worldBound();
  node["rect"] = {Round2(r.x), Round2(r.y), Round2(r.width), Round2(r.height)};
  const Rect s = panel.PanelToScreen(r);
  node["screen"] = {Round2(s.x), Round2(s.y), Round2(s.width), Round2(s.height)};
  if (!e.GetClasses().empty()) node["classes"] = e.GetClasses();
  const ResolvedStyle rs = e.resolvedStyle();
  node["display"] = rs.display == DisplayStyle::None ? "none" : "flex";
  node["opacity"] = Round2(rs.opacity);
  node["pickingMode"] = e.pickingMode == PickingMode::Position ? "position" : "ignore";
  if (auto* label = dynamic_cast<const Label*>(&e); label && !label->text.empty()) node["text"] = label->text.str();
  if (auto* field = dynamic_cast<const TextField*>(&e)) node["value"] = field->value();
  if (auto* scroll = dynamic_cast<const ScrollView*>(&e))
    node["scrollOffset"] = {Round2(scroll->scrollOffset().x), Round2(scroll->scrollOffset().y)};
  if (!e.Children().empty()) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& c : e.Children()) children.push_back(DumpNode(panel, *c));
    node["children"] = std::move(children);
  }
  return node;
}

// The initialiser of this constant registers the dumper during static initialisation; its value is
// not read.
[[maybe_unused]] const bool kDumper = [] {
  UiDump::RegisterDumper<ElementPanel>(
      [](const ElementPanel& panel, UiDumpFields& fields) { fields.SetJson("elements", panel.DumpJson()); });
  return true;
}();

}  // namespace

// The root exists for the panel's whole life, so the other methods use it without a null check.
ElementPanel::ElementPanel() : _root(std::make_unique<VisualElement>("root")) {
  _root->pickingMode = PickingMode::Ignore;  // clicks on the panel's empty parts pass through
  _root->SetPanel(this);
  color = Color{1, 1, 1, 1};
}

// The tree is detached in the destructor's body, while the tracking lists and the other members
// still exist, so elements that call back into Forget find them intact.
ElementPanel::~ElementPanel() {
  _focused = nullptr;
  _root->SetPanel(nullptr);
}

// Panel units to rectangle units. With a reference resolution the smaller ratio is taken, so the
// whole reference area fits: a 1920x1080 rectangle over a 960x720 reference gives min(2, 1.5) =
// 1.5. The result is above 0 in each branch, as callers divide by it.
float ElementPanel::EffectiveScale() const {
  if (settings.referenceResolution && settings.referenceResolution->x > 0 && settings.referenceResolution->y > 0) {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return 1;
    const Rect r = rt->GetRect();
    const float s = std::min(r.width / settings.referenceResolution->x, r.height / settings.referenceResolution->y);
    // A rectangle with no area gives 0 here, before its first real size for instance, and falls
    // back to 1.
    return s > 0 ? s : 1;
  }
  return settings.scale > 0 ? settings.scale : 1;
}

// The root's size in panel units: a 1920x1080 rectangle at scale 1.5 is 1280x720. A larger scale
// therefore leaves less room and makes elements bigger.
Vector2 ElementPanel::PanelSize() const {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return {0, 0};
  const float scale = EffectiveScale();
  const Rect r = rt->GetRect();
  return {r.width / scale, r.height / scale};
}

// The part of the panel inside the device's safe area, in panel units with y down. An empty
// rectangle means that it could not be worked out or that the two do not overlap.
Rect ElementPanel::SafeArea() const {
  const Vector2 size = PanelSize();
  const DeviceInfo& device = DeviceInfo::Instance();
  const float sw = static_cast<float>(device.ScreenWidth()), sh = static_cast<float>(device.ScreenHeight());
  // Written as !(x > 0) so that a NaN size is refused too; a comparison with <= would let it
  // through.
  if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y) || sw <= 0 || sh <= 0)
    return {};
  // The safe area is in screen pixels from the bottom left; the panel covers the screen's
  // rectangle it is drawn on, so map through its screen rectangle.
  const SafeAreaRect safe = device.SafeArea();
  const Rect screen = PanelToScreen({0, 0, size.x, size.y});
  if (screen.width <= 0 || screen.height <= 0) return {};
  // Both from the bottom left; panel y runs down from the panel's top edge.
  const float sx = size.x / screen.width, sy = size.y / screen.height;
  // Clamped to the panel, so a panel covering part of the screen loses just the strip that lies
  // outside the safe area.
  const float x0 = std::max(0.0f, (safe.x - screen.x) * sx), x1 = std::min(size.x, (safe.x + safe.width - screen.x) * sx);
  // The top edge comes from the safe area's upper end, since y flips. With a 1000 pixel high
  // screen rectangle at 0, a 500 unit panel and a safe area from 50 to 950, y0 is (1000 - 950) *
  // 0.5 = 25 and y1 is 475.
  const float y0 = std::max(0.0f, (screen.YMax() - (safe.y + safe.height)) * sy);
  const float y1 = std::min(size.y, (screen.YMax() - safe.y) * sy);
  if (x1 <= x0 || y1 <= y0) return {};
  return Rect::MinMax(x0, y0, x1, y1);
}

// ---- layout -------------------------------------------------------------------------------

Vector2 ElementPanel::LayoutNode(VisualElement& e, float availableWidth, std::optional<float> forcedWidth,
                                 std::optional<float> forcedHeight) {
  // Sizes the element's border box and lays out everything below it. The result goes into
  // _layout.width and height; x and y are left to the caller, which knows the siblings. A parent
  // may call this several times in one pass, each time with a better known size, and the last call
  // stands.
  const ResolvedStyle rs = e.resolvedStyle();
  const float padX = rs.paddingLeft + rs.paddingRight + 2 * rs.borderWidth;
  const float padY = rs.paddingTop + rs.paddingBottom + 2 * rs.borderWidth;
  // A size forced by the parent outranks the style's own, yet both are still held to the style's
  // minimum and maximum.
  std::optional<float> width = forcedWidth ? forcedWidth : rs.width;
  std::optional<float> height = forcedHeight ? forcedHeight : rs.height;
  if (width) width = Clamp(*width, rs.minWidth, rs.maxWidth);
  if (height) height = Clamp(*height, rs.minHeight, rs.maxHeight);
  const float maxOuter = rs.maxWidth ? std::min(availableWidth, *rs.maxWidth) : availableWidth;
  // Room for the content. With 200 available, paddings of 10 and a border of 1, padX is 22 and 178
  // remain.
  const float innerW = std::max(0.0f, (width ? *width : maxOuter) - padX);
  // Stays empty when nothing fixes the height. LayoutFlow then lets the content decide and has no
  // free height to share out in a column.
  const std::optional<float> innerH = height ? std::optional<float>(std::max(0.0f, *height - padY)) : std::nullopt;

  // An element whose children are all hidden is measured as a leaf, by its own content.
  bool anyShown = false;
  for (auto& c : e._children)
    if (Shown(*c)) anyShown = true;

  Vector2 content{0, 0};
  if (auto* scroll = dynamic_cast<ScrollView*>(&e)) {
    // The content at its natural size (as wide as the view when only vertical), placed at the offset.
    VisualElement& inner = *scroll->_content;
    const ResolvedStyle cs = inner.resolvedStyle();
    // A view that does not scroll sideways forces its content to its own inner width, so text
    // wraps; otherwise the content gets a width so large that it hardly limits it.
    const bool fitWidth = !scroll->ScrollsHorizontally();
    const Vector2 size = LayoutNode(inner, fitWidth ? innerW : 100000.0f,
                                    fitWidth ? std::optional<float>(innerW - cs.marginLeft - cs.marginRight)
                                             : std::nullopt,
                                    std::nullopt);
    // Without a fixed width the view shrinks to its content, but never beyond the room it was
    // given.
    const float viewW = width ? innerW : std::min(innerW, size.x);
    const float viewH = innerH ? *innerH : size.y;
    scroll->_contentSize = size;
    scroll->_viewportSize = {viewW, viewH};
    const Vector2 range = scroll->ScrollRange();
    // Clamped once the new sizes are stored, so that content which became shorter pulls the offset
    // back instead of leaving the view past its end.
    scroll->_offset = {std::clamp(scroll->_offset.x, 0.0f, range.x), std::clamp(scroll->_offset.y, 0.0f, range.y)};
    // Scrolling is a shift of the content box: an offset of 30 puts it 30 units higher. PlaceWorld
    // carries the shift to everything inside.
    inner._layout = {rs.paddingLeft + rs.borderWidth - scroll->_offset.x + cs.marginLeft,
                     rs.paddingTop + rs.borderWidth - scroll->_offset.y + cs.marginTop, size.x, size.y};
    // Places one thumb and hides it when it is not wanted. Half a unit of slack keeps rounding
    // from showing an automatic bar over content that fits.
    auto placeBar = [&](VisualElement* bar, bool vertical, ScrollerVisibility vis) {
      const float view = vertical ? viewH : viewW, total = vertical ? size.y : size.x;
      const bool show = vis == ScrollerVisibility::AlwaysVisible || (vis == ScrollerVisibility::Auto && total > view + 0.5f);
      bar->style.display = show ? DisplayStyle::Flex : DisplayStyle::None;
      if (!show || view <= 0) {
        bar->_layout = {};
        return;
      }
      // The thumb covers the same share of the view as the view does of the content, down to a
      // minimum length. View 200 over content 800 gives 50, if the minimum allows; travel is then
      // 150, and offset 300 in a range of 600 puts it at 75.
      const float thumb = std::max(ScrollView::kMinThumb, view * std::min(1.0f, view / std::max(total, 1.0f)));
      const float travel = std::max(0.0f, view - thumb);
      const float r = vertical ? range.y : range.x;
      // Without a range there is nothing to divide by, and the thumb rests at the start.
      const float at = r > 0 ? travel * (vertical ? scroll->_offset.y : scroll->_offset.x) / r : 0;
      if (vertical)
        bar->_layout = {rs.paddingLeft + viewW - ScrollView::kScrollerThickness, rs.paddingTop + at,
                        ScrollView::kScrollerThickness, thumb};
      else
        bar->_layout = {rs.paddingLeft + at, rs.paddingTop + viewH - ScrollView::kScrollerThickness, thumb,
                        ScrollView::kScrollerThickness};
    };
    placeBar(scroll->_verticalBar, true, scroll->_vertical);
    placeBar(scroll->_horizontalBar, false, scroll->_horizontal);
    // The view's own size counts, not the full content, so a long list does not stretch a view of
    // fixed height.
    content = {viewW, viewH};
  } else if (!anyShown) {
    const std::optional<float> wrap = innerW;
    content = e.MeasureContent(wrap);
    // Clears boxes left from when these children were shown.
    for (auto& c : e._children) c->_layout = {};
  } else {
    content = LayoutFlow(e, rs, innerW, innerH);
  }
  // Without a fixed size the content plus padding and border decides, within the style's bounds.
  const float w = width ? *width : Clamp(content.x + padX, rs.minWidth, rs.maxWidth);
  const float h = height ? *height : Clamp(content.y + padY, rs.minHeight, rs.maxHeight);
  e._layout.width = w;
  e._layout.height = h;
  return {w, h};
}

// Places the children of one element and returns the size its content takes, without padding or
// border. Children in the flow are measured, then grown or shrunk along the main axis, then
// positioned; absolute ones follow at the end and add nothing to the returned size. Positions
// count from the parent's border box corner.
Vector2 ElementPanel::LayoutFlow(VisualElement& e, const ResolvedStyle& rs, float innerWidth,
                                 std::optional<float> innerHeight) {
  const bool row = rs.flexDirection == FlexDirection::Row;
  const float originX = rs.paddingLeft + rs.borderWidth, originY = rs.paddingTop + rs.borderWidth;
  struct Item {
    VisualElement* e;
    ResolvedStyle cs;
    Vector2 size;  // border box
    float main = 0;
  };
  // Flow children in tree order. The resolved style is kept with each, as the steps below read it
  // repeatedly.
  std::vector<Item> items;
  std::vector<std::pair<VisualElement*, ResolvedStyle>> absolutes;
  for (auto& c : e._children) {
    if (!Shown(*c)) {
      // A hidden child takes no room, and its old box must not linger.
      c->_layout = {};
      continue;
    }
    ResolvedStyle cs = c->resolvedStyle();
    if (cs.position == Position::Absolute) {
      absolutes.emplace_back(c.get(), cs);
      continue;
    }
    items.push_back({c.get(), cs, {}, 0});
  }

  // The child's own alignment, or the parent's when it leaves the choice open.
  auto alignOf = [&](const ResolvedStyle& cs) { return cs.alignSelf == Align::Auto ? rs.alignItems : cs.alignSelf; };
  Vector2 content{0, 0};

  if (!row) {
    // Column: children one under the other; main axis y.
    float total = 0;
    for (Item& it : items) {
      const float avail = std::max(0.0f, innerWidth - it.cs.marginLeft - it.cs.marginRight);
      // A stretched child fills the column's width less its margins, unless it sets a width
      // itself.
      const bool stretch = alignOf(it.cs) == Align::Stretch && !it.cs.width;
      // In a column the basis acts as a forced height for the first measurement; without one the
      // child's style or content decides.
      std::optional<float> fh = it.cs.flexBasis ? it.cs.flexBasis : std::nullopt;
      it.size = LayoutNode(*it.e, avail, stretch ? std::optional<float>(avail) : std::nullopt, fh);
      it.main = it.size.y;
      total += it.main + it.cs.marginTop + it.cs.marginBottom;
    }
    if (innerHeight) {
      float free = *innerHeight - total;
      float grow = 0, shrink = 0;
      for (Item& it : items) {
        grow += it.cs.flexGrow;
        // Shrinking is weighted by size, so large children give up more than small ones.
        shrink += it.cs.flexShrink * it.main;
      }
      if (free > 0.01f && grow > 0) {
        for (Item& it : items) {
          if (it.cs.flexGrow <= 0) continue;
          // Free height is split by growth factor: 100 free units between factors 1 and 3 add 25
          // and 75. The 0.01 threshold keeps rounding remainders from causing another layout.
          const float target = it.main + free * it.cs.flexGrow / grow;
          const float avail = std::max(0.0f, innerWidth - it.cs.marginLeft - it.cs.marginRight);
          const bool stretch = alignOf(it.cs) == Align::Stretch && !it.cs.width;
          // The child is laid out again, not merely resized, so that its own children see the new
          // height. What a maximum holds back is not handed to the siblings.
          it.size = LayoutNode(*it.e, avail, stretch ? std::optional<float>(avail) : std::nullopt,
                               Clamp(target, it.cs.minHeight, it.cs.maxHeight));
          it.main = it.size.y;
        }
      } else if (free < -0.01f && shrink > 0) {
        // Only what can scroll or clip gives way below its content (like a min-height of auto).
        for (Item& it : items) {
          const bool yields = it.cs.overflow == Overflow::Hidden || it.cs.minHeight;
          if (!yields || it.cs.flexShrink <= 0) continue;
          // With 60 units too many and two children 100 high, both with factor 1, the weights add
          // up to 200 and a yielding child goes to 100 - 60 * 100 / 200 = 70. A child that does
          // not yield still counts in the weights.
          const float target = std::max(it.cs.minHeight.value_or(0), it.main + free * it.cs.flexShrink * it.main / shrink);
          const float avail = std::max(0.0f, innerWidth - it.cs.marginLeft - it.cs.marginRight);
          const bool stretch = alignOf(it.cs) == Align::Stretch && !it.cs.width;
          it.size = LayoutNode(*it.e, avail, stretch ? std::optional<float>(avail) : std::nullopt, target);
          it.main = it.size.y;
        }
      }
      // Summed again, because bounds may have stopped children short of their targets.
      total = 0;
      for (Item& it : items) total += it.main + it.cs.marginTop + it.cs.marginBottom;
    }
    // Justification spends what growth left over. With SpaceBetween, 60 free units among three
    // children make gaps of 30; a single child stays at the start, which also avoids dividing by
    // zero.
    float y = 0, gap = 0;
    if (innerHeight && *innerHeight > total) {
      const float free = *innerHeight - total;
      if (rs.justifyContent == Justify::Center) y = free / 2;
      else if (rs.justifyContent == Justify::FlexEnd) y = free;
      else if (rs.justifyContent == Justify::SpaceBetween && items.size() > 1) gap = free / (items.size() - 1);
    }
    float maxW = 0;
    for (Item& it : items) {
      const float outerW = it.size.x + it.cs.marginLeft + it.cs.marginRight;
      maxW = std::max(maxW, outerW);
    }
    const float crossW = innerWidth;
    for (Item& it : items) {
      const float outerW = it.size.x + it.cs.marginLeft + it.cs.marginRight;
      // Start and stretch both stay at 0; a stretched child already has the full width.
      float x = 0;
      const Align a = alignOf(it.cs);
      if (a == Align::Center) x = (crossW - outerW) / 2;
      else if (a == Align::FlexEnd) x = crossW - outerW;
      y += it.cs.marginTop;
      // The left and top offsets move just this child. The running y ignores them, so the siblings
      // stay where they were.
      it.e->_layout.x = originX + x + it.cs.marginLeft + it.cs.left;
      it.e->_layout.y = originY + y + it.cs.top;
      y += it.size.y + it.cs.marginBottom + gap;
    }
    content = {maxW, total};
  } else {
    // Row: children side by side, wrapping into lines when asked; main axis x.
    for (Item& it : items) {
      // In a row the basis acts as a forced width. Heights stay natural here, as the line's height
      // is not known until all widths are settled.
      std::optional<float> fw = it.cs.flexBasis ? it.cs.flexBasis : std::nullopt;
      const float avail = std::max(0.0f, innerWidth - it.cs.marginLeft - it.cs.marginRight);
      it.size = LayoutNode(*it.e, avail, fw, std::nullopt);
      it.main = it.size.x;
    }
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    float used = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const float outer = items[i].main + items[i].cs.marginLeft + items[i].cs.marginRight;
      // A line breaks before the child that would overflow it. In a width of 100, children of 60,
      // 50 and 30 make two lines, 60 and 50 + 30. Requiring i > start gives an oversized child a
      // line of its own instead of an empty line before it.
      if (rs.flexWrap && i > start && used + outer > innerWidth + 0.01f) {
        lines.emplace_back(start, i);
        start = i;
        used = 0;
      }
      used += outer;
    }
    // Closes the last line; without children there are no lines and the content size stays 0.
    if (start < items.size()) lines.emplace_back(start, items.size());
    float y = 0, maxX = 0;
    for (auto [from, to] : lines) {
      // Growth, shrinking and justification are worked out for each line by itself.
      float total = 0, grow = 0, shrink = 0;
      for (size_t i = from; i < to; ++i) {
        total += items[i].main + items[i].cs.marginLeft + items[i].cs.marginRight;
        grow += items[i].cs.flexGrow;
        shrink += items[i].cs.flexShrink * items[i].main;
      }
      const float free = innerWidth - total;
      if (free > 0.01f && grow > 0) {
        for (size_t i = from; i < to; ++i) {
          Item& it = items[i];
          if (it.cs.flexGrow <= 0) continue;
          it.size = LayoutNode(*it.e, innerWidth, Clamp(it.main + free * it.cs.flexGrow / grow, it.cs.minWidth, it.cs.maxWidth),
                               std::nullopt);
          it.main = it.size.x;
        }
      } else if (free < -0.01f && shrink > 0 && !rs.flexWrap) {
        for (size_t i = from; i < to; ++i) {
          Item& it = items[i];
          // A child with a width of its own keeps it; the others shrink by factor times size.
          if (it.cs.flexShrink <= 0 || it.cs.width) continue;
          // Children of 80 and 40 in a width of 100 are 20 over; with equal factors they go to
          // about 66.7 and 33.3.
          const float target = std::max(it.cs.minWidth.value_or(0), it.main + free * it.cs.flexShrink * it.main / shrink);
          it.size = LayoutNode(*it.e, target, target, std::nullopt);
          it.main = it.size.x;
        }
      }
      // Summed again after the width changes, and the line's height is taken now because new
      // widths can rewrap text and change heights.
      total = 0;
      float lineH = 0;
      for (size_t i = from; i < to; ++i) {
        total += items[i].main + items[i].cs.marginLeft + items[i].cs.marginRight;
        lineH = std::max(lineH, items[i].size.y + items[i].cs.marginTop + items[i].cs.marginBottom);
      }
      // A single line fills a known height, so centring and stretching work against the whole
      // container; several lines keep their own heights.
      if (innerHeight && lines.size() == 1) lineH = std::max(lineH, *innerHeight);
      // Stretched children without a height take the line's height.
      for (size_t i = from; i < to; ++i) {
        Item& it = items[i];
        const float want = lineH - it.cs.marginTop - it.cs.marginBottom;
        // The settled width is forced again, so that just the height changes. Children already as
        // high as the line are not laid out a second time.
        if (alignOf(it.cs) == Align::Stretch && !it.cs.height && it.size.y + 0.01f < want)
          it.size = LayoutNode(*it.e, it.size.x, it.size.x, want);
      }
      float x = 0, gap = 0;
      const float left = innerWidth - total;
      if (left > 0) {
        if (rs.justifyContent == Justify::Center) x = left / 2;
        else if (rs.justifyContent == Justify::FlexEnd) x = left;
        else if (rs.justifyContent == Justify::SpaceBetween && to - from > 1) gap = left / (to - from - 1);
      }
      for (size_t i = from; i < to; ++i) {
        Item& it = items[i];
        const float outerH = it.size.y + it.cs.marginTop + it.cs.marginBottom;
        float cy = 0;
        const Align a = alignOf(it.cs);
        // Centres the box with its margins: a 20 high child in a 50 high line starts 15 down.
        if (a == Align::Center) cy = (lineH - outerH) / 2;
        else if (a == Align::FlexEnd) cy = lineH - outerH;
        x += it.cs.marginLeft;
        it.e->_layout.x = originX + x + it.cs.left;
        it.e->_layout.y = originY + y + cy + it.cs.marginTop + it.cs.top;
        x += it.size.x + it.cs.marginRight + gap;
      }
      // The last child added a gap after itself, which is not part of the content.
      maxX = std::max(maxX, x - gap);
      y += lineH;
    }
    content = {maxX, y};
  }

  // Absolute children sit inside the parent's box by their offsets.
  const float boxW = content.x, boxH = innerHeight ? *innerHeight : content.y;
  // Adds the padding and border back: absolute children measure their offsets from the parent's
  // border box, not from its content area.
  const float fullW = innerWidth + originX + rs.paddingRight + rs.borderWidth;
  for (auto& [child, cs] : absolutes) {
    std::optional<float> w = cs.width, h = cs.height;
    const float parentW = fullW;
    const float parentH = (innerHeight ? *innerHeight : boxH) + originY + rs.paddingBottom + rs.borderWidth;
    // The resolved left and top are plain numbers in which an unset offset looks like 0, so
    // whether they were given is looked up in the element's own style and its class style.
    const bool hasLeft = child->style.left || child->ClassStyle().left;
    const bool hasTop = child->style.top || child->ClassStyle().top;
    // Opposite offsets without a size stretch the child between them: left 10 and right 20 in a
    // parent 200 wide give 170.
    if (!w && cs.right && hasLeft) w = std::max(0.0f, parentW - cs.left - *cs.right);
    if (!h && cs.bottom && hasTop) h = std::max(0.0f, parentH - cs.top - *cs.bottom);
    const Vector2 size = LayoutNode(*child, std::max(0.0f, parentW - cs.marginLeft - cs.marginRight), w, h);
    float x = cs.left + cs.marginLeft, y = cs.top + cs.marginTop;
    // The right edge positions the child when left is not given: right 20 and width 50 in a parent
    // 200 wide give x 130. With both given, left wins.
    if (cs.right && !hasLeft) x = parentW - *cs.right - size.x - cs.marginRight;
    if (cs.bottom && !hasTop) y = parentH - *cs.bottom - size.y - cs.marginBottom;
    child->_layout.x = x;
    child->_layout.y = y;
  }
  (void)boxW;
  return content;
}

// Turns parent-relative boxes into panel coordinates, parents before children. An element's _clip
// comes from its ancestors; its own hidden overflow narrows the clip for its children, not for
// itself.
void ElementPanel::PlaceWorld(VisualElement& e, Vector2 origin, std::optional<Rect> clip) {
  e._world = {origin.x + e._layout.x, origin.y + e._layout.y, e._layout.width, e._layout.height};
  e._clip = clip;
  std::optional<Rect> inner = clip;
  if (e.resolvedStyle().overflow == Overflow::Hidden) inner = Intersect(clip, e._world);
  for (auto& c : e._children) PlaceWorld(*c, {e._world.x, e._world.y}, inner);
}

void ElementPanel::RunLayout() {
  // Makes Layout() return at once when code run by a layout pass asks for it, which would
  // otherwise recurse.
  _inLayout = true;
  const Vector2 size = PanelSize();
  // Elements that react to their new geometry may ask for another pass; the limit ends a tree that
  // never settles.
  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    _root->_layout = {0, 0, size.x, size.y};
    LayoutNode(*_root, size.x, size.x, size.y);
    _root->_layout.x = _root->_layout.y = 0;
    PlaceWorld(*_root, {0, 0}, std::nullopt);
    // The draw list cache and AddLook compare this count, so each pass makes them see new
    // geometry.
    ++_layoutCount;
    bool again = false;
    // Iterates over a copy, since a callback may add or remove entries. The lookup in the live
    // list below skips an element that Forget has dropped before its pointer is used.
    std::vector<VisualElement*> passes = _layoutPassElements;
    for (VisualElement* e : passes) {
      if (std::find(_layoutPassElements.begin(), _layoutPassElements.end(), e) == _layoutPassElements.end()) continue;
      if (e->OnLayoutPass()) again = true;
    }
    if (!again) break;
  }
  // Read after the passes, so that changes the passes made themselves do not start another layout
  // on the next call.
  _laidOutEpoch = detail::TreeEpoch();
  _laidOutSize = size;
  _laidOutGeneration = TextMeasurer::Generation();
  _laidOutSheets.clear();
  for (const auto& s : settings.styleSheets) _laidOutSheets.push_back(s.get());
  // Cleared before the events go out, so a listener that changes the tree and asks for layout gets
  // one.
  _inLayout = false;

  // Geometry-changed events, after the whole tree has its places.
  _pendingGeometry.clear();
  _root->Walk([&](VisualElement& e) {
    if (!e.HasGeometryListeners()) return;
    // An element is told when its parent-relative box differs from the one it last heard of. The
    // first time it is told in any case, with an empty old rectangle.
    if (e._notified && e._notifiedLayout == e._layout) return;
    _pendingGeometry.push_back({&e, e._notified ? e._notifiedLayout : Rect{}, e._layout});
    // Recorded before the listeners run, so a layout started from one of them does not queue the
    // same change again.
    e._notified = true;
    e._notifiedLayout = e._layout;
  });
  // Moved to a local list, because a nested layout clears and refills the member.
  std::vector<Pending> pending = std::move(_pendingGeometry);
  _pendingGeometry.clear();
  for (size_t i = 0; i < pending.size(); ++i) {
    // A listener may remove later elements from the tree: only those still in it are told.
    bool alive = false;
    // Compares addresses while walking the live tree, so the stored pointer is not followed until
    // the element is known to be there.
    _root->Find([&](VisualElement& x) { return alive = (&x == pending[i].element); });
    if (!alive) continue;
    GeometryChangedEvent event;
    event.target = pending[i].element;
    event.oldRect = pending[i].oldRect;
    event.newRect = pending[i].newRect;
    pending[i].element->HandleEvent(event, typeid(GeometryChangedEvent), false);
  }
}

// Brings the boxes up to date, and is cheap to call when nothing changed. It can run listeners
// through RunLayout, so callers should expect the tree to change under them.
void ElementPanel::Layout() {
  if (_inLayout) return;
  const Vector2 size = PanelSize();
  std::vector<const StyleSheet*> sheets;
  for (const auto& s : settings.styleSheets) sheets.push_back(s.get());
  // Sheets are compared by address and order, as elements cannot notice a change to the panel's
  // own list.
  if (sheets != _laidOutSheets) detail::MarkTreeChanged(true);  // the panel's own sheets changed
  if (_laidOutEpoch == detail::TreeEpoch() && size.x == _laidOutSize.x && size.y == _laidOutSize.y &&
      _laidOutGeneration == TextMeasurer::Generation())
    return;
  RunLayout();
}

// Each element is listed once. The list holds plain pointers, so an element must go through Forget
// before it dies.
void ElementPanel::TrackScheduled(VisualElement* e) {
  if (std::find(_scheduledElements.begin(), _scheduledElements.end(), e) == _scheduledElements.end())
    _scheduledElements.push_back(e);
}

void ElementPanel::TrackLayoutPasses(VisualElement* e) {
  if (std::find(_layoutPassElements.begin(), _layoutPassElements.end(), e) == _layoutPassElements.end())
    _layoutPassElements.push_back(e);
}

// Drops every pointer the panel keeps to this element: both tracking lists, queued geometry events
// and the focus. Queued events are set to null instead of erased, so the list keeps its length and
// order. A focused field loses the focus here without being told.
void ElementPanel::Forget(VisualElement* e) {
  _scheduledElements.erase(std::remove(_scheduledElements.begin(), _scheduledElements.end(), e),
                           _scheduledElements.end());
  _layoutPassElements.erase(std::remove(_layoutPassElements.begin(), _layoutPassElements.end(), e),
                            _layoutPassElements.end());
  for (Pending& p : _pendingGeometry)
    if (p.element == e) p.element = nullptr;
  if (_focused && static_cast<VisualElement*>(_focused) == e) _focused = nullptr;
}

// ---- input --------------------------------------------------------------------------------

VisualElement* ElementPanel::Pick(Vector2 point) {
  // Layout comes first, so the point is tested against boxes as they are now.
  Layout();
  std::function<VisualElement*(VisualElement&)> pick = [&](VisualElement& e) -> VisualElement* {
    const ResolvedStyle rs = e.resolvedStyle();
    if (rs.display == DisplayStyle::None) return nullptr;
    if (e._clip && !e._clip->Contains(point)) return nullptr;
    // Children are tried last to first, the reverse of drawing, so the topmost one wins. They come
    // before the parent's own bounds test, so a child that sticks out of an unclipped parent can
    // still be hit.
    for (auto it = e._children.rbegin(); it != e._children.rend(); ++it)
      if (VisualElement* hit = pick(**it)) return hit;
    if (e.pickingMode == PickingMode::Position && e.worldBound().Contains(point)) return &e;
    return nullptr;
  };
  return pick(*_root);
}

// Sends the event down from the root to the target, then back up; the target gets it in both
// directions. Stopping propagation in the first half also cancels the second.
void ElementPanel::Dispatch(PointerEventBase& event, std::type_index type, Vector2 point) {
  VisualElement* target = Pick(point);
  // A miss still goes to the root, so listeners there hear of presses and releases on empty parts.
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
  // A press outside the focused field takes the focus away before the event is sent, so a field
  // that takes the focus on this press keeps it.
  if (_focused) {
    VisualElement* hit = Pick(point);
    VisualElement* field = _focused;
    if (hit != field && !field->IsAncestorOf(hit)) Focus(nullptr);
  }
  PointerDownEvent e;
  e.pointerId = pointerId;
  e.button = button;
  // Bit mask of pressed buttons: button 0 gives 1, button 1 gives 2, button 2 gives 4.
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

// The delta is in panel directions, positive y towards the end of the content; OnScroll flips the
// device's sign before calling.
void ElementPanel::SendWheel(Vector2 point, Vector2 delta) {
  WheelEvent e;
  e.delta = delta;
  Dispatch(e, typeid(WheelEvent), point);
}

// Null clears the focus. The member changes before the two notifications, so a field that asks the
// panel meanwhile sees the new state, and the old field hears first.
void ElementPanel::Focus(TextField* field) {
  if (field == _focused) return;
  TextField* previous = _focused;
  _focused = field;
  if (previous) previous->OnFocusChanged(false);
  if (field) field->OnFocusChanged(true);
}

// Typed text without a focused field is dropped.
void ElementPanel::SendText(const std::string& typed) {
  if (_focused && !typed.empty()) _focused->HandleTyped(typed);
}

Vector2 ElementPanel::ScreenToPanel(Vector2 screenPoint) const {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return screenPoint;
  const Vector2 local = rt->WorldMatrix().Inverse().Apply(screenPoint);
  const Rect r = rt->GetRect();
  const float scale = EffectiveScale();
  // Moves the origin to the rectangle's top left, flips y and divides by the scale. For a
  // rectangle from (-400, -300) sized 800x600 at scale 2, its local centre (0, 0) becomes (200,
  // 150).
  return {(local.x - r.x) / scale, (r.YMax() - local.y) / scale};
}

// The way back from ScreenToPanel, for a rectangle.
Rect ElementPanel::PanelToScreen(Rect p) const {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return p;
  const Rect r = rt->GetRect();
  const float scale = EffectiveScale();
  const Affine2D m = rt->WorldMatrix();
  // Two opposite corners are mapped; flipping y swaps which one is lower, hence the minimum and
  // maximum below.
  const Vector2 a = m.Apply({r.x + p.x * scale, r.YMax() - p.y * scale});
  const Vector2 b = m.Apply({r.x + p.XMax() * scale, r.YMax() - p.YMax() * scale});
  // Screen pixels with the origin at the bottom left, as the UI dump gives its other rectangles.
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return Rect::MinMax(x0, y0, x1, y1);
}

void ElementPanel::AddLook(UiFingerprint& look) const {
  Graphic::AddLook(look);
  // The tree adds its change counters instead of each element's fields, so a digest does not walk
  // the elements.
  look.Add(detail::TreeEpoch()).Add(detail::ClassEpoch()).Add(_layoutCount).Add(settings.scale);
  // Whether a reference resolution is set is added apart from its value, so that none and a zero
  // one differ.
  look.Add(settings.referenceResolution.has_value()).Add(settings.referenceResolution.value_or(Vector2{}));
  for (const auto& sheet : settings.styleSheets) look.Add(static_cast<const void*>(sheet.get()));
}

bool ElementPanel::Raycast(Vector2 screenPoint) const {
  if (!Graphic::Raycast(screenPoint)) return false;
  // Pick may lay out first, hence the cast. The root ignores picking, so a point over no pickable
  // element reports no hit and whatever lies behind can take it.
  return const_cast<ElementPanel*>(this)->Pick(ScreenToPanel(screenPoint)) != nullptr;
}

// ---- drawing ------------------------------------------------------------------------------

std::vector<ElementDrawItem> ElementPanel::CollectDrawItems() {
  Layout();
  // The list is reused until the tree's epoch or the layout count moves; scrolling or restyling
  // must move one of them to be seen.
  if (_drawEpoch == detail::TreeEpoch() && _drawLayoutCount == _layoutCount) return _drawItems;
  _drawItems.clear();
  std::function<void(VisualElement&, float)> walk = [&](VisualElement& e, float alpha) {
    const ResolvedStyle rs = e.resolvedStyle();
    if (rs.display == DisplayStyle::None) return;
    // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25. A fully transparent element
    // ends the walk, children included.
    alpha *= rs.opacity;
    if (alpha <= 0) return;
    const Rect r = e.worldBound();
    // An element outside its clip is skipped with its children just when it hides overflow;
    // otherwise a child may reach back into view.
    if (e._clip && (e._clip->width <= 0 || e._clip->height <= 0 || !e._clip->Overlaps(r))) {
      if (rs.overflow == Overflow::Hidden) return;  // nothing of it or below it shows
    }
    auto push = [&](Rect rect, Color c, float radius) {
      c.a *= alpha;
      ElementDrawItem item;
      item.rect = rect;
      item.color = c;
      item.radius = radius;
      item.clip = e._clip;
      _drawItems.push_back(std::move(item));
    };
    if (rs.borderWidth > 0 && rs.borderColor.a > 0) {
      // The border is a full rectangle with the background laid over it, inset by the border's
      // width. The inner radius shrinks as well: radius 8 with a border of 2 gives 6.
      push(r, rs.borderColor, rs.borderRadius);
      const float b = rs.borderWidth;
      if (rs.backgroundColor.a > 0)
        push({r.x + b, r.y + b, std::max(0.0f, r.width - 2 * b), std::max(0.0f, r.height - 2 * b)}, rs.backgroundColor,
             std::max(0.0f, rs.borderRadius - b));
    } else if (rs.backgroundColor.a > 0) {
      push(r, rs.backgroundColor, rs.borderRadius);
    }
    if (auto* label = dynamic_cast<Label*>(&e); label && !label->text.empty()) {
      Color c = rs.color;
      c.a *= alpha;
      ElementDrawItem item;
      const float b = rs.borderWidth;
      // Text goes into the content box, inside padding and border, and over the background pushed
      // before it.
      item.rect = {r.x + rs.paddingLeft + b, r.y + rs.paddingTop + b,
                   std::max(0.0f, r.width - rs.paddingLeft - rs.paddingRight - 2 * b),
                   std::max(0.0f, r.height - rs.paddingTop - rs.paddingBottom - 2 * b)};
      item.color = c;
      item.text = label->text.str();
      item.fontSize = rs.fontSize;
      item.bold = rs.fontWeight == FontWeight::Bold;
      item.align = rs.textAlign;
      item.wrap = rs.whiteSpace == WhiteSpace::Normal;
      // Hidden overflow clips a label's own text to its box, whereas for other items it affects
      // the children alone.
      item.clip = rs.overflow == Overflow::Hidden ? Intersect(e._clip, r) : e._clip;
      _drawItems.push_back(std::move(item));
    }
    // Children follow their parent in the list, later siblings after earlier ones, which gives the
    // painting order that Pick reverses.
    for (auto& child : e._children) walk(*child, alpha);
  };
  walk(*_root, 1);
  _drawEpoch = detail::TreeEpoch();
  _drawLayoutCount = _layoutCount;
  return _drawItems;
}

std::string ElementPanel::DumpJson() const {
  // The dump reads stored boxes, so they are brought up to date first; the cast is needed because
  // layout writes to the elements.
  const_cast<ElementPanel*>(this)->Layout();
  return DumpNode(*this, *_root).dump();
}

// One frame: typed text goes to the focused field, layout catches up, due scheduled work runs
// against current boxes, and a second layout takes in what that work changed. The second call
// returns early when nothing did.
void ElementPanel::Update() {
  if (InputSystem* input = InputSystem::Current(); input && _focused) {
    std::string typed;
    for (const auto& edit : input->TextEdits()) {
      if (!edit.text.empty()) typed += edit.text;
      else if (edit.key == KeyCode::Backspace) typed += '\b';
      else if (edit.key == KeyCode::Return) typed += '\n';
    }
    SendText(typed);
  }
  Layout();
  if (Engine* engine = Engine::TryCurrent()) {
    // Unscaled time, so scheduled work does not follow the game's time scale.
    const double now = engine->Time().unscaledTime;
    // A copy again, as a task may schedule others or remove elements; those no longer listed are
    // skipped.
    std::vector<VisualElement*> due = _scheduledElements;
    for (VisualElement* e : due) {
      if (std::find(_scheduledElements.begin(), _scheduledElements.end(), e) == _scheduledElements.end()) continue;
      e->RunScheduled(now);
    }
    // Elements with nothing left to run leave the list and come back through TrackScheduled.
    _scheduledElements.erase(std::remove_if(_scheduledElements.begin(), _scheduledElements.end(),
                                            [](VisualElement* e) { return !e->HasScheduled(); }),
                             _scheduledElements.end());
  }
  Layout();
}

namespace {
// Maps -1, -2 and -3 to buttons 0, 1 and 2; ids of 0 and above give button 0.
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
  // A drag reports its one button as held: a right drag, button 1, gives mask 2.
  SendPointerMove(ScreenToPanel(data.position), data.pointerId, 1 << button);
}
// The panel does nothing at this stage; movement reaches the elements through OnDrag.
void ElementPanel::OnInitializePotentialDrag(PointerEventData&) {}
void ElementPanel::OnScroll(PointerEventData& data) {
  // The wheel's up is towards the start.
  SendWheel(ScreenToPanel(data.position), {data.scrollDelta.x, -data.scrollDelta.y});
}

}  // namespace engine::elements
