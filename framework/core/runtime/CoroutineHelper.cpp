/*
 * Runs routines on one shared scene object that Instance makes on demand and marks to survive
 * scene loads. The seconds form of StartDelayed turns its number into a wait, the wait form wraps
 * that and the callback in a routine, and Begin starts it on this component.
 */
#include "framework/core/runtime/CoroutineHelper.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace mavo::sdk::framework {
namespace {

engine::Routine WaitThenCall(engine::YieldInstruction wait, std::function<void()> callback) {
  co_yield std::move(wait);
  if (callback) callback();
}

}  // namespace

CoroutineHelper* CoroutineHelper::Instance() {
  // When the reference gives no helper, as on the first call, a new object is built below.
  if (CoroutineHelper* live = _instance.Get()) return live;
  engine::GameObject* object = engine::GameObject::Create("CoroutineHelper");
  engine::DontDestroyOnLoad(object);
  CoroutineHelper* helper = object->AddComponent<CoroutineHelper>();
  // Stored so that the next call finds this helper instead of building a second object.
  _instance = engine::Ref<CoroutineHelper>(helper);
  return helper;
}

engine::RoutineHandle CoroutineHelper::Begin(engine::Routine routine) { return StartCoroutine(std::move(routine)); }

void CoroutineHelper::Stop(engine::RoutineHandle handle) { StopCoroutine(handle); }

engine::RoutineHandle CoroutineHelper::StartDelayed(engine::YieldInstruction wait, std::function<void()> callback) {
  return Begin(WaitThenCall(std::move(wait), std::move(callback)));
}

engine::RoutineHandle CoroutineHelper::StartDelayed(float seconds, std::function<void()> callback) {
  return StartDelayed(engine::WaitForSeconds(seconds), std::move(callback));
}

}  // namespace mavo::sdk::framework
