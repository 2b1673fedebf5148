/*
 * Sets up view elements on their scene objects and gives them shared access to parent, size and
 * active state.
 */
#include "devtools/console/view/UIOptionComponent.h"

#include "engine/ui/RectTransform.h"

namespace mavo::varozu::debugger {

// The order matters: OnCreated overrides use both the cached rectangle and the parts that
// BindParts found.
void UIOptionComponent::Made() {
  _rect = engine::RectTransform::Of(GetGameObject());
  BindParts();
  OnCreated();
}

engine::GameObject* UIOptionComponent::Parent() const { return GetGameObject()->Parent(); }

void UIOptionComponent::SetParent(engine::GameObject* parent) {
  GetGameObject()->SetParent(parent);
  _rect->SetLocalPosition({0, 0});
}

engine::Vector2 UIOptionComponent::Size() const { return _rect->Size(); }

void UIOptionComponent::SetSize(engine::Vector2 size) {
  // Where the two anchors differ, sizeDelta is an offset from the parent's span, not a size, so
  // that axis is left alone.
  const bool stretchedX = _rect->anchorMin.x != _rect->anchorMax.x;
  const bool stretchedY = _rect->anchorMin.y != _rect->anchorMax.y;
  if (!stretchedX) _rect->sizeDelta.x = size.x;
  if (!stretchedY) _rect->sizeDelta.y = size.y;
}

bool UIOptionComponent::Active() const { return GetGameObject()->ActiveSelf(); }

void UIOptionComponent::SetActive(bool active) { GetGameObject()->SetActive(active); }

engine::GameObject* FindPart(const engine::GameObject* root, std::string_view path) {
  return root ? root->Find(path) : nullptr;
}

}  // namespace mavo::varozu::debugger
