/*
 * Gives the Java side one activity and the intent that launched it, and carries text messages from
 * Java-side code to scene components. Registration only describes the classes; their bodies run
 * later and read one mutex-guarded state, which holds the activity handle and the typed launch
 * extras. An intent takes its own copy of the extras and hands a further copy to each bundle, so
 * extras set later show only in intents asked for afterwards. Messages are posted to the main
 * thread, where the target object is looked up. A registry reset drops both the activity and the
 * extras.
 */
#include "platform/native/EnginePlayer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "platform/native/AndroidSystem.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/native/NativeMessageReceiver.h"

namespace platform::native {
namespace {

// Holds nothing, but its own type lets the method bindings reject other state with their
// dynamic_cast.
class EngineActivity : public JavaState {};

constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kBundleClass = "android.os.Bundle";

using Extras = std::vector<std::pair<std::string, JavaValue>>;

// One snapshot of the extras: a launch's intent does not change under its reader.
class ExtrasBundle : public JavaState {
 public:
  explicit ExtrasBundle(Extras entries) : entries(std::move(entries)) {}
  Extras entries;
};

class LaunchIntent : public JavaState {
 public:
  explicit LaunchIntent(Extras extras) : extras(std::move(extras)) {}
  Extras extras;
};

struct Shared {
  std::mutex mutex;
  JavaObject activity;
  Extras extras;
};

Shared& GetShared() {
  static Shared* shared = new Shared();  // never destroyed: its handle may be asked for during teardown
  return *shared;
}

// Makes the activity on first use and then hands out handles to that same instance, so Java-side
// identity holds until Reset.
JavaObject CurrentActivity() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  if (shared.activity.IsNull()) {
    shared.activity = JavaClass::Find(EnginePlayer::kActivityClassName).Wrap(std::make_shared<EngineActivity>());
  }
  return shared.activity;
}

Extras CurrentExtras() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  return shared.extras;
}

JavaValue TypedExtra(const std::string& text) {
  if (text == "true") return JavaValue(jdk::Box(true));
  if (text == "false") return JavaValue(jdk::Box(false));
  // Eighteen digits is the longest length at which every number fits an int64_t, so std::stoll
  // cannot overflow; a longer run of digits stays text, and so does "-5", since a minus is no
  // digit.
  const bool digits = !text.empty() && text.size() <= 18 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    const int64_t value = std::stoll(text);
    // 2147483647 becomes a boxed int and 2147483648 a boxed long; "007" becomes the int 7.
    if (value <= INT32_MAX) return JavaValue(jdk::Box(static_cast<int32_t>(value)));
    return JavaValue(jdk::Box(value));
  }
  return JavaValue(text);
}

void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
  engine::GameObject* object = engine::FindObject(objectName);
  if (!object) {
    engine::Log::Warning("SendMessage: object " + objectName + " not found");
    return;
  }
  bool received = false;
  // The call stands left of the || so that later components still get the message after one has
  // accepted it.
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
  // The texts are captured by value because this call may return before Deliver runs.
  engine->PostToMain([objectName, method, text] { Deliver(objectName, method, text); });
}

void Reset() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  // Handles given out earlier keep the old activity; the next read of currentActivity makes a new
  // one.
  shared.activity.Release();
  shared.extras.clear();
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Reset(); });

}  // namespace

void EnginePlayer::SetLaunchExtras(const std::vector<std::pair<std::string, std::string>>& extras) {
  Extras typed;
  for (const auto& extra : extras) {
    // Dropping the earlier pair moves a repeated key to the end: a=1, b=2, a=3 gives b=2, a=3.
    std::erase_if(typed, [&](const auto& entry) { return entry.first == extra.first; });
    typed.emplace_back(extra.first, TypedExtra(extra.second));
  }
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  shared.extras = std::move(typed);
}

void EnginePlayer::Register() {
  JavaClassBuilder<>("android.app.Activity").Register();
  JavaClassBuilder<ExtrasBundle>(kBundleClass)
      .Method("keySet",
              [](ExtrasBundle& self) {
                std::vector<JavaValue> keys;
                for (const auto& entry : self.entries) keys.emplace_back(entry.first);
                return jdk::NewArrayList(std::move(keys));  // iterated only: "iterator", "hasNext", "next"
              })
      .Method("get",
              [](ExtrasBundle& self, const std::string& key) {
                for (const auto& entry : self.entries) {
                  if (entry.first == key) return entry.second;
                }
                return JavaValue();
              })
      .Method("size", [](ExtrasBundle& self) { return static_cast<int32_t>(self.entries.size()); })
      .Register();
  JavaClassBuilder<LaunchIntent>(kIntentClass)
      .Method("getExtras",
              [](LaunchIntent& self) {
                if (self.extras.empty()) return JavaObject();
                return JavaClass::Find(kBundleClass).Wrap(std::make_shared<ExtrasBundle>(self.extras));
              })
      .Register();
  JavaClassBuilder<EngineActivity>(kActivityClassName)
      .Extends("android.app.Activity")
      .Method("getFilesDir", [](EngineActivity&) { return engine::Paths::PersistentDataPath().string(); })
      .Method("getContentResolver", [](EngineActivity&) { return AndroidActivityContentResolver(); })
      .Method("getResources", [](EngineActivity&) { return AndroidActivityResources(); })
      .Method("getApplication", [](EngineActivity&) { return AndroidActivityApplication(); })
      .Method("getIntent",
              [](EngineActivity&) {
                return JavaClass::Find(kIntentClass).Wrap(std::make_shared<LaunchIntent>(CurrentExtras()));
              })
      .Register();
  // currentActivity has no setter, so a Java-side write to it fails as a write to a final field.
  JavaClassBuilder<>(kClassName)
      .StaticField("currentActivity", JavaKind::Object, [] { return JavaValue(CurrentActivity()); })
      .StaticMethod("sendMessage", &SendMessage)
      .Register();
}

}  // namespace platform::native
