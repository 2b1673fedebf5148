#include "engine/core/ResetRegistry.h"

#include "engine/core/CallbackList.h"

namespace engine {
namespace {

// Function-local, so registrations from other files' static initialisers always find it built.
CallbackList& Resets() {
  static CallbackList list;
  return list;
}

}  // namespace

bool ResetRegistry::Register(std::function<void()> reset) {
  Resets().Add(std::move(reset));
  return true;
}

void ResetRegistry::ResetAll() { Resets().RunAll(); }

}  // namespace engine
