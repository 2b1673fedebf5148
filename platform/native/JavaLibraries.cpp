/*
 * Collects registration functions from static initialisers and runs them after the built-in
 * classes when the registry asks.
 */
#include "platform/native/JavaLibraries.h"

#include <mutex>
#include <vector>

#include "platform/native/AndroidSystem.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"

namespace platform::native {
namespace {

struct Added {
  std::mutex mutex;
  std::vector<JavaLibraries::Registration> registrations;
};

Added& TheAdded() {
  // Built on first call, so Add works from another file's initialiser whatever order the files
  // initialise in.
  static Added added;
  return added;
}

}  // namespace

bool JavaLibraries::Add(Registration registration) {
  Added& added = TheAdded();
  std::lock_guard lock(added.mutex);
  added.registrations.push_back(registration);
  return true;
}

void JavaLibraries::RegisterAll() {
  JavaClassBuilder<>("java.lang.Object").Register();
  JavaStandardLibrary::Register();
  EnginePlayer::Register();
  AndroidSystem::Register();
  // Copied so that the lock is free while registrations run; one of them may call Add without
  // deadlock.
  std::vector<Registration> registrations;
  {
    Added& added = TheAdded();
    std::lock_guard lock(added.mutex);
    registrations = added.registrations;
  }
  for (Registration registration : registrations) registration();
}

}  // namespace platform::native
