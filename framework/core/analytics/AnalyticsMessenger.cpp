/*
 * Passes texts from native code to subscribers: OnNativeMessage accepts only MethodName and
 * invokes one process-wide callback list. That list does not belong to the scene object, so
 * subscribing needs no earlier Ensure, and the registered reset empties it.
 */
#include "framework/core/analytics/AnalyticsMessenger.h"

#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"

namespace mavo::sdk::framework {
namespace {

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { AnalyticsMessenger::MsgCallback().Clear(); });

}  // namespace

MulticastAction<const std::string&>& AnalyticsMessenger::MsgCallback() {
  static auto* callback = new MulticastAction<const std::string&>();  // raised from any thread, never destroyed
  return *callback;
}

AnalyticsMessenger* AnalyticsMessenger::Ensure() {
  if (engine::GameObject* existing = engine::FindObject(ObjectName)) {
    // An object found without the component gets it added, rather than a second object being
    // created under the same name.
    if (auto* messenger = existing->GetComponent<AnalyticsMessenger>()) return messenger;
    return existing->AddComponent<AnalyticsMessenger>();
  }
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(object);
  return object->AddComponent<AnalyticsMessenger>();
}

bool AnalyticsMessenger::OnNativeMessage(std::string_view method, const std::string& text) {
  if (method != MethodName) return false;
  MsgCallback().Invoke(text);
  return true;
}

}  // namespace mavo::sdk::framework
