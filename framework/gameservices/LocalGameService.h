#pragma once
// The game service every device has: it opens the device's achievement store (its provider is
// LocalAchievementProvider) and, from then on, refreshes the game-service player each time the
// account data reports itself initialised. Its sign-in method is the games one the credential
// manager holds, if any.
#include <atomic>
#include <memory>

#include "engine/reactive/Subscription.h"
#include "framework/gameservices/IGameService.h"

namespace mavo::sdk::framework::gameservices {

class LocalGameService : public IGameService, public std::enable_shared_from_this<LocalGameService> {
 public:
  // Made once on first use, also when first used from two threads; a reset of the process state
  // makes a new one and ends the old one's account subscription.
  static std::shared_ptr<LocalGameService> Instance();

  // A failure to open the store fails the task and leaves the service not ready.
  engine::Task<void> Initialize() override;
  bool IsReady() const override { return _isInitialized.load(); }
  // The credential manager's games sign-in method; none without one or before the manager is up.
  std::shared_ptr<IAuthCredentialDelegate> GameAuthDelegate() const override;
  std::shared_ptr<IAchievementProvider> AchievementProvider() const override;


 private:
  static engine::Task<void> InitializeOnce(std::shared_ptr<LocalGameService> self);

  std::atomic<bool> _isInitialized{false};
  engine::Subscription _accountInitialized;
};

}  // namespace mavo::sdk::framework::gameservices
