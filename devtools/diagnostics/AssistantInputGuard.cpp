/*
 * Swaps the current event system's standard input module for one that maps pointer ids into a
 * fixed range.
 */
#include "devtools/diagnostics/AssistantInputGuard.h"

#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"

namespace devtools {

// With ten touch pointers starting at 0, id 23 becomes 3, while -1 or null gives -1000.
int AssistantSafeStandaloneInputModule::ConvertPointerId(const int* pointerId) {
  if (!pointerId || *pointerId < 0) return kInvalidPointerId;
  return *pointerId % kTouchPointerCount + kFirstTouchPointerId;
}

void AssistantSafeStandaloneInputModule::CopyFrom(const engine::StandaloneInputModule& other) {
  SetEnabled(other.Enabled());
}

void AssistantEventSystemInputGuard::EnsureSafeInputModule() {
  if (!engine::Engine::TryCurrent()) return;
  engine::EventSystem* system = engine::EventSystem::Current();
  if (!system) return;
  engine::GameObject* object = system->GetGameObject();
  auto* current = object->GetComponent<engine::StandaloneInputModule>();
  // The second check makes repeated calls harmless once the swap is done.
  if (!current || object->GetComponent<AssistantSafeStandaloneInputModule>()) return;
  auto* safe = object->AddComponent<AssistantSafeStandaloneInputModule>();
  safe->CopyFrom(*current);
  // Overrides the copied flag, so the replacement runs even if the old module was disabled.
  safe->SetEnabled(true);
  current->SetEnabled(false);
  engine::Destroy(current);
}

}  // namespace devtools
