#include "framework/core/lifecycle/LifecycleManager.h"

#include "engine/scene/GameObject.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::utils::lifecycle {
namespace {
constexpr const char* kTag = "LifecycleManager";
const char* Text(bool value) { return value ? "True" : "False"; }
}  // namespace

LifecycleManager* LifecycleManager::Instance() {
  if (LifecycleManager* live = _instance.Get()) return live;
  engine::GameObject* object = engine::GameObject::Create("LifecycleManager");
  engine::DontDestroyOnLoad(object);
  LifecycleManager* manager = object->AddComponent<LifecycleManager>();
  _instance = engine::Ref<LifecycleManager>(manager);
  return manager;
}

void LifecycleManager::Init() { _initialized = true; }

void LifecycleManager::OnApplicationFocus(bool hasFocus) {
  Log::D(std::string("OnApplicationFocus ") + Text(hasFocus), kTag);
  _resumedStatusSubject.Set(hasFocus);
}

void LifecycleManager::OnApplicationPause(bool pauseStatus) {
  Log::D(std::string("OnApplicationPause ") + Text(pauseStatus), kTag);
  _pausedSubject.Set(pauseStatus);
  if (pauseStatus) {
    Log::D("Android app paused, triggering quit event", kTag);
    _quittingSubject.Set(true);
  }
}

void LifecycleManager::OnApplicationQuit() {
  Log::D("OnApplicationQuit", kTag);
  _quittingSubject.Set(true);
}

}  // namespace mavo::sdk::framework::utils::lifecycle
