/*
 * Answers the Java advertising-id call with the engine's own id. The static method wraps a new
 * Info around the id read at that moment, and both getters of the Info work from that copy alone.
 */
#include "platform/playservices/AdvertisingIdClient.h"

#include <memory>
#include <string>

#include "engine/device/DeviceInfo.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"

namespace platform::playservices {
namespace {

using native::JavaClass;
using native::JavaObject;

constexpr const char* kInfoClass = "com.google.android.gms.ads.identifier.AdvertisingIdClient$Info";
constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

class Info : public native::JavaState {
 public:
  explicit Info(std::string id) : id(std::move(id)) {}
  std::string id;
};

}  // namespace

void AdvertisingIdClient::Register() {
  // Limited tracking has no flag of its own: it is derived by comparing the id with kZeroId, so
  // the two getters cannot disagree.
  native::JavaClassBuilder<Info>(kInfoClass)
      .Method("getId", [](Info& self) { return self.id; })
      .Method("isLimitAdTrackingEnabled", [](Info& self) { return self.id == kZeroId; })
      .Register();
  native::JavaClassBuilder<>(kClassName)
      .StaticMethod("getAdvertisingIdInfo",
                    [](const JavaObject& context) {
                      if (!context) throw native::JavaException("java.lang.NullPointerException", "context is null");
                      return JavaClass::Find(kInfoClass).Wrap(
                          std::make_shared<Info>(engine::DeviceInfo::Instance().AdvertisingId()));
                    })
      .Register();
}

namespace {
// Runs during static initialisation, so the classes are announced without other code having to
// name this one.
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&AdvertisingIdClient::Register);
}  // namespace

}  // namespace platform::playservices
