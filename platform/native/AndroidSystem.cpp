/*
 * Answers Java calls about the device from engine::DeviceInfo and relays activity changes to
 * registered Java callbacks. Register declares the classes; the single application object is made
 * on first request and listens to engine::ActivityState for as long as it lives. One mutex guards
 * the shared handle to it and another its callback list, and the Java callbacks run with the list
 * unlocked. The classes must be registered before an object is asked for, since each is found by
 * class name.
 */
#include "platform/native/AndroidSystem.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/ActivityState.h"
#include "engine/device/DeviceInfo.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaClassBuilder.h"

namespace platform::native {
namespace {

// Carries no data: getString only checks that its resolver is not null.
class ContentResolver : public JavaState {};
class Resources : public JavaState {};
class Configuration : public JavaState {
 public:
  // Filled once by getConfiguration, so a configuration already handed out keeps its old width.
  int32_t smallestScreenWidthDp = 0;
};

// The registered callbacks; the engine's activity listener holds this, not the Java object, so a
// change racing the object's end finds an empty list.
struct Callbacks {
  std::mutex mutex;
  std::vector<JavaObject> registered;
};

class Application : public JavaState {
 public:
  Application() : callbacks(std::make_shared<Callbacks>()) {
    listenerId = engine::ActivityState::AddListener([callbacks = callbacks](bool started) {
      std::vector<JavaObject> targets;
      {
        std::lock_guard lock(callbacks->mutex);
        // Copied so that the Java calls run without the lock: a callback that registers or
        // unregisters from inside its own call would otherwise block on this mutex. Such changes
        // count from the next activity change, and a target removed meanwhile still hears this
        // one.
        targets = callbacks->registered;
      }
      JavaObject activity = JavaClass::Find(EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
      for (const JavaObject& target : targets) {
        // The try is per target: if onActivityStarted throws, that target misses its
        // onActivityResumed, but the next target is still called.
        try {
          if (started) {
            target.Call("onActivityStarted", activity);
            target.Call("onActivityResumed", activity);
          } else {
            target.Call("onActivityPaused", activity);
            target.Call("onActivityStopped", activity);
          }
        } catch (const std::exception& e) {
          // The platform logs a failing callback and goes on with the others.
          engine::Log::Error(std::string("ActivityLifecycleCallbacks failed: ") + e.what());
        }
      }
    });
  }
  ~Application() override { engine::ActivityState::RemoveListener(listenerId); }

  void RegisterCallbacks(const JavaObject& target) {
    if (!target) return;
    std::lock_guard lock(callbacks->mutex);
    // Duplicates are not filtered, so an object registered twice hears each change twice.
    callbacks->registered.push_back(target);
  }
  void UnregisterCallbacks(const JavaObject& target) {
    std::lock_guard lock(callbacks->mutex);
    // Compares object identity and erases every match, so one call undoes repeated registrations
    // of the same object.
    std::erase_if(callbacks->registered, [&](const JavaObject& held) { return held.IsSameObject(target); });
  }

  std::shared_ptr<Callbacks> callbacks;
  int listenerId = 0;
};

struct Shared {
  std::mutex mutex;
  JavaObject application;
};

Shared& GetShared() {
  static Shared* shared = new Shared();  // its handle may be asked for during teardown
  return *shared;
}

// The lock is held through the creation, so two threads asking at once cannot make two
// applications, each with its own listener and callback list.
JavaObject TheApplication() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  if (shared.application.IsNull()) {
    shared.application = JavaClass::Find(AndroidSystem::kApplicationClass).Wrap(std::make_shared<Application>());
  }
  return shared.application;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // Declared outside the locked block so that, if this is the last handle, the application ends
  // and removes its listener after the mutex is released.
  JavaObject application;
  {
    std::lock_guard lock(GetShared().mutex);
    application = std::move(GetShared().application);
  }
});

JavaValue Text(std::string text) { return JavaValue(std::move(text)); }

}  // namespace

// Gives 0 when no application exists, without creating one. The handle's lock is released before
// the list's lock is taken, so the two are not nested.
int AndroidSystem::RegisteredLifecycleCallbacks() {
  JavaObject application;
  {
    std::lock_guard lock(GetShared().mutex);
    application = GetShared().application;
  }
  if (!application) return 0;
  auto state = application.StateAs<Application>();
  std::lock_guard lock(state->callbacks->mutex);
  return static_cast<int>(state->callbacks->registered.size());
}

void AndroidSystem::Register() {
  // The lambdas below capture this reference, so the instance must outlive the registered classes.
  auto& device = engine::DeviceInfo::Instance();
  JavaClassBuilder<>("android.os.Build")
      .StaticField("MODEL", JavaKind::String, [&device] { return Text(device.DeviceModel()); })
      .StaticField("BRAND", JavaKind::String, [&device] { return Text(device.DeviceName()); })
      .StaticField("MANUFACTURER", JavaKind::String, [&device] { return Text(device.DeviceName()); })
      .Register();
  JavaClassBuilder<>("android.os.Build$VERSION")
      .StaticField("SDK_INT", JavaKind::Int, [&device] { return JavaValue(static_cast<int32_t>(device.AndroidSdk())); })
      .StaticField("RELEASE", JavaKind::String, [&device] { return Text(device.OsVersion()); })
      .Register();
  JavaClassBuilder<ContentResolver>("android.content.ContentResolver").Register();
  JavaClassBuilder<>("android.provider.Settings$Secure")
      .StaticMethod("getString",
                    [&device](const JavaObject& resolver, const std::string& name) -> std::optional<std::string> {
                      // A null resolver is raised as a Java exception, while a name other than
                      // "android_id" is an ordinary empty answer.
                      if (!resolver) throw JavaException("java.lang.NullPointerException", "resolver is null");
                      if (name == "android_id") return device.AndroidId();
                      return std::nullopt;
                    })
      .Register();
  JavaClassBuilder<Configuration>("android.content.res.Configuration")
      .Field("smallestScreenWidthDp", &Configuration::smallestScreenWidthDp)
      .Register();
  JavaClassBuilder<Resources>("android.content.res.Resources")
      .Method("getConfiguration",
              [&device](Resources&) {
                // A new object for each call, so the width is the one the device reports at that
                // moment.
                auto configuration = std::make_shared<Configuration>();
                configuration->smallestScreenWidthDp = device.SmallestWidthDp();
                return JavaClass::Find("android.content.res.Configuration").Wrap(configuration);
              })
      .Register();
  JavaClassBuilder<Application>(kApplicationClass)
      .Method("registerActivityLifecycleCallbacks", &Application::RegisterCallbacks)
      .Method("unregisterActivityLifecycleCallbacks", &Application::UnregisterCallbacks)
      .Register();
}

// Each call wraps a new object, which is enough because the state is empty.
JavaObject AndroidActivityContentResolver() {
  return JavaClass::Find("android.content.ContentResolver").Wrap(std::make_shared<ContentResolver>());
}
JavaObject AndroidActivityResources() {
  return JavaClass::Find("android.content.res.Resources").Wrap(std::make_shared<Resources>());
}
// Shared, unlike the two above: unregistering has to reach the same callback list that registering
// filled.
JavaObject AndroidActivityApplication() { return TheApplication(); }

}  // namespace platform::native
