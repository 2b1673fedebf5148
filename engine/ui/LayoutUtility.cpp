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
  int bestPriority = INT_MIN;
  for (ILayoutElement* element : rect->GetGameObject()->GetComponents<ILayoutElement>()) {
    if (!IsLive(element, dynamic_cast<const Component*>(element))) continue;
    int priority = element->LayoutPriority();
    if (priority < bestPriority) continue;
    float candidate = getter(element);
    if (candidate < 0) continue;
    if (priority > bestPriority) {
      value = candidate;
      bestPriority = priority;
    } else if (candidate > value) {
      value = candidate;
    }
  }
  return value;
}

}  // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform* rect, int axis) {
  if (axis == 0) return LayoutProperty(rect, [](ILayoutElement* e) { return e->MinWidth(); }, 0);
  return LayoutProperty(rect, [](ILayoutElement* e) { return e->MinHeight(); }, 0);
}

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
  for (ILayoutGroup* group : object->GetComponents<ILayoutGroup>())
    if (IsLive(group, dynamic_cast<const Component*>(group))) return true;
  return false;
}

bool IgnoresLayout(const GameObject* object) {
  if (!object) return false;
  for (ILayoutIgnorer* ignorer : object->GetComponents<ILayoutIgnorer>())
    if (IsLive(ignorer, dynamic_cast<const Component*>(ignorer)) && ignorer->IgnoreLayout()) return true;
  return false;
}

}  // namespace LayoutUtility

}  // namespace engine
