#pragma once
// A game service the registry sets up: the device-local one (LocalGameService) and each outside
// games service. Once set up, its sign-in method joins the registry's and its achievement
// provider the achievement service's.
#include <memory>

#include "engine/core/Task.h"
#include "framework/core/account/IAuthCredentialDelegate.h"
#include "framework/gameservices/IAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {

class IGameService {
 public:
  virtual ~IGameService() = default;

  virtual engine::Task<void> Initialize() = 0;
  virtual bool IsReady() const = 0;
  // None when the service has no sign-in method.
  virtual std::shared_ptr<IAuthCredentialDelegate> GameAuthDelegate() const = 0;
  // None when the service keeps no achievements.
  virtual std::shared_ptr<IAchievementProvider> AchievementProvider() const = 0;
};

// Offered by a service that cannot work on every device; the package's builder leaves such a
// service out when it answers false.
class IGameServiceAvailability {
 public:
  virtual ~IGameServiceAvailability() = default;
  virtual bool CanAddService() const = 0;
};

}  // namespace mavo::sdk::framework::gameservices
