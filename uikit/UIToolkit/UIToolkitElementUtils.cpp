/*
 * Provides a blank-string test, display and picking switches for elements, and the clamp that
 * keeps part of a rectangle in view. The functions hold no state; ClampRect works on plain values
 * and leaves applying the result to its caller.
 */
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace mavo::ui::toolkit {

using engine::elements::DisplayStyle;
using engine::elements::PickingMode;
using engine::elements::VisualElement;

// An empty string counts as blank too, since all_of is true for an empty range.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void UIToolkitElementUtils::SetDisplay(VisualElement& element, bool visible) {
  element.style.display = visible ? DisplayStyle::Flex : DisplayStyle::None;
}

void UIToolkitElementUtils::SetPickable(VisualElement& element, bool pickable, bool recursive) {
  const PickingMode mode = pickable ? PickingMode::Position : PickingMode::Ignore;
  element.pickingMode = mode;
  if (!recursive) return;
  // An explicit stack walks all descendants without recursion; the visiting order doesn't matter,
  // as each gets the same mode.
  std::vector<VisualElement*> stack;
  for (const auto& child : element.Children()) stack.push_back(child.get());
  while (!stack.empty()) {
    VisualElement* e = stack.back();
    stack.pop_back();
    e->pickingMode = mode;
    for (const auto& child : e->Children()) stack.push_back(child.get());
  }
}

namespace {
// Below the lower limit gives the lower limit, else above the upper gives the upper (so crossed limits give the upper).
float ClampLowFirst(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

engine::Rect SafeAreaClamp::ClampRect(engine::Rect bounds, engine::Rect rect, engine::Vector2 minVisible, float padding,
                                      bool allowShrink) {
  float width = rect.width, height = rect.height;
  if (allowShrink) {
    width = std::min(width, bounds.width - 2 * padding);
    height = std::min(height, bounds.height - 2 * padding);
  }
  // The inner max keeps the upper limit at zero or more, as std::clamp requires limits that aren't
  // crossed.
  const float visibleWidth = std::clamp(minVisible.x, 0.0f, std::max(width, 0.0f));
  const float visibleHeight = std::clamp(minVisible.y, 0.0f, std::max(height, 0.0f));
  // With bounds from 0 to 400, width 100, visible part 40 and padding 12, x may run from 0 - 60 +
  // 12 = -48 to 400 - 40 - 12 = 348.
  const float minX = bounds.x - std::max(width - visibleWidth, 0.0f) + padding;
  const float maxX = bounds.XMax() - visibleWidth - padding;
  const float minY = bounds.y - std::max(height - visibleHeight, 0.0f) + padding;
  const float maxY = bounds.YMax() - visibleHeight - padding;
  return {ClampLowFirst(rect.x, minX, maxX), ClampLowFirst(rect.y, minY, maxY), width, height};
}

}  // namespace mavo::ui::toolkit
