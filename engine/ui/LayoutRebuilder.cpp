/*
 * Runs the layout pass over a shared registry of enabled controllers and marked rectangles.
 * UpdateAllLayouts turns both into a list of distinct layout roots, orders them by depth and
 * rebuilds those not already covered by a rebuilt ancestor. Each rebuild alternates
 * CalculateInputs, which visits children first, with Control, which visits parents first, once per
 * axis. The registry holds controllers weakly, so it does not keep them alive. The draw hook and
 * direct calls share a frame number, which stops the hook from repeating a pass.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Lives inside the current engine's draw hook, so it goes away with that engine.
struct HookState {
  // No frame has this number before the first pass, so the hook does not skip it.
  int64_t lastPassFrame = -1;
};

struct Registry {
  std::vector<std::weak_ptr<Component>> controllers;
  std::vector<Ref<RectTransform>> marked;
  std::weak_ptr<HookState> hook;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The hook's closure owns the state and the registry only watches it. When the engine drops the
// hook the pointer expires, and the next registration or mark installs a new one. Without a
// current engine nothing is installed.
void EnsureFrameHook() {
  auto& registry = TheRegistry();
  Engine* current = Engine::TryCurrent();
  if (!current || !registry.hook.expired()) return;
  auto state = std::make_shared<HookState>();
  registry.hook = state;
  current->AddFrameHook(FramePhase::Draw, [state, current] {
    if (state->lastPassFrame == current->Time().frameCount) return;
    UpdateAllLayouts();
  });
}

// Both walks run over every laid-out subtree each frame; a layout pass changes sizes and
// positions, never the hierarchy or the components, so they walk both in place.
template <class Fn>
void CalculateInputs(RectTransform* rect, Fn&& fn) {
  GameObject* object = rect->GetGameObject();
  if (!object || !object->ActiveInHierarchy()) return;
  // Children report first, so a group's own calculation below can add up finished child sizes.
  for (int i = 0, n = object->ChildCount(); i < n; ++i)
    if (auto* childRect = object->GetChild(i)->GetComponent<RectTransform>()) CalculateInputs(childRect, fn);
  object->ForEachComponentAs<ILayoutElement>([&](Component& component, ILayoutElement* element) {
    if (component.IsActiveAndEnabled()) fn(element);
  });
}

template <class Fn>
void Control(RectTransform* rect, Fn&& fn) {
  GameObject* object = rect->GetGameObject();
  if (!object || !object->ActiveInHierarchy()) return;
  // Self controllers (fitters) first, then the groups that place the children.
  object->ForEachComponentAs<ILayoutController>([&](Component& component, ILayoutController* controller) {
    if (component.As<ILayoutSelfController>() && component.IsActiveAndEnabled()) fn(controller);
  });
  object->ForEachComponentAs<ILayoutController>([&](Component& component, ILayoutController* controller) {
    if (!component.As<ILayoutSelfController>() && component.IsActiveAndEnabled()) fn(controller);
  });
  for (int i = 0, n = object->ChildCount(); i < n; ++i)
    if (auto* childRect = object->GetChild(i)->GetComponent<RectTransform>()) Control(childRect, fn);
}

// Climbs while the parent has an active layout group and stops at the first one without. For a
// canvas holding a group A, which holds a group B, starting at B gives A as the root. An ancestor
// group without a rectangle is passed through but cannot become the root.
RectTransform* LayoutRootOf(RectTransform* rect) {
  RectTransform* root = rect;
  for (GameObject* p = rect->GetGameObject()->Parent(); p && LayoutUtility::HasActiveLayoutGroup(p); p = p->Parent()) {
    if (auto* parentRect = p->GetComponent<RectTransform>()) root = parentRect;
  }
  return root;
}

int Depth(const GameObject* object) {
  int depth = 0;
  for (const GameObject* p = object->Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

}  // namespace

namespace LayoutRebuilder {

void ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root || !root->GetGameObject()) return;
  // The order matters: widths are final before heights are calculated, so wrapped text can measure
  // its height against its real width.
  CalculateInputs(root, [](ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); });
  Control(root, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
  CalculateInputs(root, [](ILayoutElement* e) { e->CalculateLayoutInputVertical(); });
  Control(root, [](ILayoutController* c) { c->SetLayoutVertical(); });
}

void MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  // Duplicates are harmless here, since the pass keeps each root once.
  TheRegistry().marked.emplace_back(rect);
  EnsureFrameHook();
}

void Register(Component* controller) {
  if (!controller) return;
  auto& registry = TheRegistry();
  std::erase_if(registry.controllers, [](const auto& weak) { return weak.expired(); });
  registry.controllers.push_back(controller->weak_from_this());
  EnsureFrameHook();
}

// Expired entries are dropped along with the given controller.
void Unregister(Component* controller) {
  std::erase_if(TheRegistry().controllers, [controller](const auto& weak) {
    auto locked = weak.lock();
    return !locked || locked.get() == controller;
  });
}

}  // namespace LayoutRebuilder

void UpdateAllLayouts() {
  auto& registry = TheRegistry();
  // Recorded before any work, so the draw hook later in the same frame sees that the pass has run.
  if (auto state = registry.hook.lock())
    if (Engine* current = Engine::TryCurrent()) state->lastPassFrame = current->Time().frameCount;
  std::vector<RectTransform*> roots;
  auto addRoot = [&roots](RectTransform* rect) {
    if (!rect || !rect->GetGameObject() || !rect->GetGameObject()->ActiveInHierarchy()) return;
    RectTransform* root = LayoutRootOf(rect);
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  };
  std::erase_if(registry.controllers, [](const auto& weak) { return weak.expired(); });
  // Copied: a controller's pass may enable or disable other controllers.
  auto controllers = registry.controllers;
  for (const auto& weak : controllers) {
    auto component = weak.lock();
    if (!component || component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
    addRoot(component->GetComponent<RectTransform>());
  }
  // Taken out before rebuilding, so a mark made during this pass stays in the registry for the
  // next one.
  auto marked = std::move(registry.marked);
  registry.marked.clear();
  for (const auto& ref : marked) addRoot(ref.Get());

  // A root inside another root's subtree is laid out by that root's pass.
  std::sort(roots.begin(), roots.end(),
            [](RectTransform* a, RectTransform* b) { return Depth(a->GetGameObject()) < Depth(b->GetGameObject()); });
  // Ancestors have a smaller depth, so a root that covers another is already in this list when the
  // inner one is tested.
  std::vector<RectTransform*> done;
  for (RectTransform* root : roots) {
    GameObject* object = root->GetGameObject();
    bool covered = std::any_of(done.begin(), done.end(), [object](RectTransform* d) {
      return object->IsChildOf(d->GetGameObject());
    });
    if (covered) continue;
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    done.push_back(root);
  }
}

}  // namespace engine
