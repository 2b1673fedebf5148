/*
 * Starts delayed callbacks as routines of a given component and changes where that component's
 * object sits and how large it is. The seconds form wraps its number in a wait and passes through
 * the wait form, while the frame form has a counting routine of its own. The header's fluent
 * templates drop a null component before they reach the two setters, which in turn do nothing when
 * the component has no object.
 */
#include "framework/core/runtime/ComponentExtensions.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace mavo::sdk::framework {
namespace {

// Both parameters are taken by value so the routine owns them; references would dangle once
// StartDelayed has returned.
engine::Routine WaitThenCall(engine::YieldInstruction wait, std::function<void()> callback) {
  co_yield std::move(wait);
  if (callback) callback();
}

engine::Routine FramesThenCall(int frames, std::function<void()> callback) {
  // With frames = 2 it yields twice and calls back on the second resume; a negative count skips
  // the loop just as 0 does.
  while (frames > 0) {
    co_yield nullptr;
    --frames;
  }
  if (callback) callback();
}

}  // namespace

engine::RoutineHandle ComponentExtensions::StartDelayed(engine::Component& component, engine::YieldInstruction wait,
                                                        std::function<void()> callback) {
  return component.StartCoroutine(WaitThenCall(std::move(wait), std::move(callback)));
}

engine::RoutineHandle ComponentExtensions::StartDelayed(engine::Component& component, float seconds,
                                                        std::function<void()> callback) {
  return StartDelayed(component, engine::WaitForSeconds(seconds), std::move(callback));
}

engine::RoutineHandle ComponentExtensions::StartDelayed(engine::Component& component, int frames,
                                                        std::function<void()> callback) {
  return component.StartCoroutine(FramesThenCall(frames, std::move(callback)));
}

void ComponentExtensions::MoveUnder(engine::Component& component, const engine::Component* parent) {
  engine::GameObject* object = component.GetGameObject();
  if (!object) return;
  // A parent without an object gives a null target too, so it is handled like no parent.
  engine::GameObject* target = parent ? parent->GetGameObject() : nullptr;
  // Every object has a placement; Of gives it one when it had none yet.
  engine::RectTransform::Of(object)->SetParent(target, true);
}

void ComponentExtensions::SetLocalScale(engine::Component& component, engine::Vector3 scale) {
  if (engine::GameObject* object = component.GetGameObject()) engine::RectTransform::Of(object)->localScale = scale;
}

}  // namespace mavo::sdk::framework
