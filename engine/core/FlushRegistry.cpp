#include "engine/core/FlushRegistry.h"

#include "engine/core/CallbackList.h"

namespace engine {
namespace {

// Function-local, so registrations from other files' static initialisers always find it built.
CallbackList& Flushes() {
  static CallbackList list;
  return list;
}

}  // namespace

bool FlushRegistry::Register(std::function<void()> flush) {
  Flushes().Add(std::move(flush));
  return true;
}

void FlushRegistry::FlushAll() { Flushes().RunAll(); }

}  // namespace engine
