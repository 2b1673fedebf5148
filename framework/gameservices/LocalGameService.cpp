/*
 * Ties the device's achievement store to the account data. Initialize first opens the store
 * through LocalAchievementProvider, then subscribes to the account's initialised signal; each true
 * value starts a refresh of the player id with the current games sign-in method. The subscription
 * belongs to the service, so it lasts as long as the service does.
 */
#include "framework/gameservices/LocalGameService.h"

#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/LocalAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {
namespace {

std::mutex gMutex;
std::shared_ptr<LocalGameService>& Held() {
  static std::shared_ptr<LocalGameService> instance;
  return instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // Declared outside the inner block so that the old service is released after the mutex is. Its
  // destructor, which also ends the subscription, then does not run under the lock.
  std::shared_ptr<LocalGameService> old;
  {
    std::lock_guard lock(gMutex);
    old.swap(Held());
  }
});

}  // namespace

std::shared_ptr<LocalGameService> LocalGameService::Instance() {
  std::lock_guard lock(gMutex);
  if (!Held()) Held() = std::make_shared<LocalGameService>();
  return Held();
}

engine::Task<void> LocalGameService::Initialize() {
  if (_isInitialized.load()) return engine::CompletedTask();
  return InitializeOnce(shared_from_this());
}

engine::Task<void> LocalGameService::InitializeOnce(std::shared_ptr<LocalGameService> self) {
  // A failure leaves here before the flag is set, so a later call starts over. Several calls may
  // wait here together; the exchange below lets exactly one of them subscribe.
  co_await LocalAchievementProvider::Instance()->Initialize();
  // A call that finished first already subscribed.
  if (self->_isInitialized.exchange(true)) co_return;
  // The service owns the subscription, so a strong pointer in the callback could keep the service
  // alive through its own member.
  const std::weak_ptr<LocalGameService> weak = self;
  self->_accountInitialized = AccountDataStore::Instance()
                                  .ObservableInitialized()
                                  .Where([](const bool& initialized) { return initialized; })
                                  .Subscribe([weak](const bool&) {
                                    const std::shared_ptr<LocalGameService> service = weak.lock();
                                    if (!service) return;
                                    // The callback cannot await, so the refresh runs on its own.
                                    // The sign-in method is looked up at each signal, not once at
                                    // subscription.
                                    engine::Forget(GameServices::Instance().ContextInternal().RefreshPlayerIdAsync(
                                        service->GameAuthDelegate()));
                                  });
}

std::shared_ptr<IAuthCredentialDelegate> LocalGameService::GameAuthDelegate() const {
  try {
    // The first delegate of the games type wins; null entries are passed over.
    for (const auto& delegate : AuthCredentialManager::Instance().SupportedAuthCredentialDelegates())
      if (delegate && delegate->Type() == AuthType::Game) return delegate;
  } catch (...) {
    // The credential manager is not up yet.
  }
  return nullptr;
}

std::shared_ptr<IAchievementProvider> LocalGameService::AchievementProvider() const {
  return LocalAchievementProvider::Instance();
}

}  // namespace mavo::sdk::framework::gameservices
