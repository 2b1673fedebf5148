#include "framework/core/messaging/FirebaseMessagingManager.h"

#include <memory>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

std::unique_ptr<FirebaseMessagingManager>& Slot() {
  static std::unique_ptr<FirebaseMessagingManager> manager;
  return manager;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FirebaseMessagingManager::Reset(); });

}  // namespace

FirebaseMessagingManager& FirebaseMessagingManager::Instance() {
  if (!Slot()) Slot().reset(new FirebaseMessagingManager());
  return *Slot();
}

void FirebaseMessagingManager::Reset() { Slot().reset(); }

engine::Task<void> FirebaseMessagingManager::Initialize() {
  Log::I("no push registration token on this platform", "FCM");
  co_return;
}

}  // namespace mavo::sdk::framework
