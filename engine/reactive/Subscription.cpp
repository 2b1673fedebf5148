#include "engine/reactive/Subscription.h"

namespace engine {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Dispose();
    _dispose = std::move(other._dispose);
    other._dispose = nullptr;
  }
  return *this;
}

void Subscription::Dispose() {
  // Cleared before running so that an undo action reaching this handle again finds it disposed.
  auto dispose = std::move(_dispose);
  _dispose = nullptr;
  if (dispose) dispose();
}

}  // namespace engine
