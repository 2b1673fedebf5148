#include "platform/native/EnginePlayer.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/NativeMessageReceiver.h"

namespace platform::native {
namespace {

class EngineActivity : public JavaState {};

struct Shared {
  std::mutex mutex;
  JavaObject activity;
};

Shared& GetShared() {
  static Shared* shared = new Shared();  // never destroyed: its handle may be asked for during teardown
  return *shared;
}

JavaObject CurrentActivity() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  if (shared.activity.IsNull()) {
    shared.activity = JavaClass::Find(EnginePlayer::kActivityClassName).Wrap(std::make_shared<EngineActivity>());
  }
  return shared.activity;
}

void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
  engine::GameObject* object = engine::FindObject(objectName);
  if (!object) {
    engine::Log::Warning("SendMessage: object " + objectName + " not found");
    return;
  }
  bool received = false;
  object->ForEachComponent<NativeMessageReceiver>(
      [&](NativeMessageReceiver* receiver) { received = receiver->OnNativeMessage(method, text) || received; });
  if (!received) engine::Log::Warning("SendMessage " + method + " has no receiver on " + objectName);
}

void SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) {
    engine::Log::Warning("SendMessage: no engine runs; " + objectName + "." + method + " dropped");
    return;
  }
  engine->PostToMain([objectName, method, text] { Deliver(objectName, method, text); });
}

void Reset() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  shared.activity.Release();
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Reset(); });

}  // namespace

void EnginePlayer::Register() {
  JavaClassBuilder<>("android.app.Activity").Register();
  JavaClassBuilder<EngineActivity>(kActivityClassName)
      .Extends("android.app.Activity")
      .Method("getFilesDir", [](EngineActivity&) { return engine::Paths::PersistentDataPath().string(); })
      .Register();
  JavaClassBuilder<>(kClassName)
      .StaticField("currentActivity", JavaKind::Object, [] { return JavaValue(CurrentActivity()); })
      .StaticMethod("sendMessage", &SendMessage)
      .Register();
}

}  // namespace platform::native
