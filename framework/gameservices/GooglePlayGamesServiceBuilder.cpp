/*
 * Each call assembles a separate service whose data store is shared with its provider, so the
 * state the service reaches is the one the provider checks.
 */
#include "framework/gameservices/GooglePlayGamesServiceBuilder.h"

#include <utility>

namespace mavo::sdk::framework::gameservices {

std::shared_ptr<GooglePlayGamesService> GooglePlayGamesServiceBuilder::Build(
    std::shared_ptr<IAuthCredentialDelegate> authCredentialDelegate) {
  auto dataStore = std::make_shared<GooglePlayGamesDataStore>();
  // Copies the pointer; the store is moved away only afterwards.
  auto provider = std::make_shared<GPAchievementProvider>(dataStore);
  return std::make_shared<GooglePlayGamesService>(std::move(dataStore), std::move(provider),
                                                  std::move(authCredentialDelegate));
}

}  // namespace mavo::sdk::framework::gameservices
