/*
 * Keeps the consent that Java-side calls report, so that native code can read the last value and
 * how many calls set it. Both live in one function-local object under one mutex, and the file
 * registers its class and its reset during static initialisation.
 */
#include "platform/adnetwork/AppLovinPrivacySettings.h"

#include <atomic>
#include <mutex>

#include "engine/core/ResetRegistry.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaException.h"
#include "platform/native/JavaLibraries.h"

namespace platform::adnetwork {
namespace {

struct Consent {
  std::mutex mutex;
  std::optional<bool> value;
  int sets = 0;
};

Consent& State() {
  static Consent consent;
  return consent;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AppLovinPrivacySettings::Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&AppLovinPrivacySettings::Register);

}  // namespace

void AppLovinPrivacySettings::Register() {
  native::JavaClassBuilder<>(kClassName)
      .StaticMethod("setHasUserConsent",
                    [](bool consent, const native::JavaObject& context) {
                      // Checked before the lock and the writes, so a refused call leaves value and
                      // count as they were.
                      if (context.IsNull()) throw native::JavaException("java.lang.NullPointerException", "context");
                      std::lock_guard lock(State().mutex);
                      State().value = consent;
                      // Counts calls rather than changes: the same consent given twice counts 2.
                      ++State().sets;
                    })
      .Register();
}

std::optional<bool> AppLovinPrivacySettings::HasUserConsent() {
  std::lock_guard lock(State().mutex);
  return State().value;
}

int AppLovinPrivacySettings::SetCount() {
  std::lock_guard lock(State().mutex);
  return State().sets;
}

void AppLovinPrivacySettings::Reset() {
  std::lock_guard lock(State().mutex);
  State().value.reset();
  State().sets = 0;
}

}  // namespace platform::adnetwork
