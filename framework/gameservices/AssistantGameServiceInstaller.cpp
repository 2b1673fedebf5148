/*
 * Keeps one process-wide callback behind a mutex: Install swaps it in, and Register copies it
 * under the lock but runs the copy after releasing it, so a callback that calls back into either
 * method does not deadlock.
 */
#include "framework/gameservices/AssistantGameServiceInstaller.h"

#include <mutex>
#include <utility>

namespace mavo::sdk::framework::gameservices {
namespace {

std::mutex gMutex;
std::function<void()>& Registration() {
  static std::function<void()> registration;
  return registration;
}

}  // namespace

void AssistantGameServiceInstaller::Register() {
  std::function<void()> registration;
  {
    std::lock_guard lock(gMutex);
    registration = Registration();
  }
  if (registration) registration();
}

std::function<void()> AssistantGameServiceInstaller::Install(std::function<void()> registration) {
  std::lock_guard lock(gMutex);
  return std::exchange(Registration(), std::move(registration));
}

}  // namespace mavo::sdk::framework::gameservices
