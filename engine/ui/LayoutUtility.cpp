/*
 * Answers the size questions of groups and fitters by reducing the layout elements on one object
 * to a single number per property. The public queries choose the getter for the axis and leave the
 * choice between competing elements to LayoutProperty. The two flag queries scan an object's
 * components in the same way, and components that are inactive or disabled do not count in either.
 */
#include "engine/ui/LayoutUtility.h"

#include <climits>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool IsLive(const void* iface, const Component* component) { return iface && component && component->IsActiveAndEnabled(); }

template <class Getter>
float LayoutProperty(const RectTransform* rect, Getter getter, float fallback) {
  if (!rect || !rect->GetGameObject()) return fallback;
  float value = fallback;
  // The lowest possible start lets an element of any priority replace the fallback.
  int bestPriority = INT_MIN;
  // In place, without a list or a cross cast: layout asks this for every laid-out child each frame.
  rect->GetGameObject()->ForEachComponentAs<ILayoutElement>([&](const Component& component, ILayoutElement* element) {
    if (!IsLive(element, &component)) return;
    int priority = element->LayoutPriority();
    if (priority < bestPriority) return;
    float candidate = getter(element);
    // Tested before the priority is recorded, so an element without an opinion does not shut out
    // lower ones. If priority 1 returns -1 and two elements of priority 0 offer 30 and 50, the
    // result is 50.
    if (candidate < 0) return;
    if (priority > bestPriority) {
      value = candidate;
      bestPriority = priority;
    } else if (candidate > value) {
      value = candidate;
    }
  });
  return value;
}

}  // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform* rect, int axis) {
  if (axis == 0) return LayoutProperty(rect, [](ILayoutElement* e) { return e->MinWidth(); }, 0);
  return LayoutProperty(rect, [](ILayoutElement* e) { return e->MinHeight(); }, 0);
}

// A minimum of 80 with a preferred size of 50 gives 80, so callers can rely on preferred minus
// minimum not being negative.
float GetPreferredSize(const RectTransform* rect, int axis) {
  float minimum = GetMinSize(rect, axis);
  float preferred = axis == 0 ? LayoutProperty(rect, [](ILayoutElement* e) { return e->PreferredWidth(); }, 0)
                              : LayoutProperty(rect, [](ILayoutElement* e) { return e->PreferredHeight(); }, 0);
  return std::max(minimum, preferred);
}

float GetFlexibleSize(const RectTransform* rect, int axis) {
  if (axis == 0) return LayoutProperty(rect, [](ILayoutElement* e) { return e->FlexibleWidth(); }, 0);
  return LayoutProperty(rect, [](ILayoutElement* e) { return e->FlexibleHeight(); }, 0);
}

bool HasActiveLayoutGroup(const GameObject* object) {
  if (!object) return false;
  bool found = false;
  object->ForEachComponentAs<ILayoutGroup>(
      [&found](const Component& component, ILayoutGroup* group) { found = found || IsLive(group, &component); });
  return found;
}

bool IgnoresLayout(const GameObject* object) {
  if (!object) return false;
  bool ignores = false;
  object->ForEachComponentAs<ILayoutIgnorer>([&ignores](const Component& component, ILayoutIgnorer* ignorer) {
    ignores = ignores || (IsLive(ignorer, &component) && ignorer->IgnoreLayout());
  });
  return ignores;
}

}  // namespace LayoutUtility

}  // namespace engine
