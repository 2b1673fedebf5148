#pragma once
// The games service's achievement calls as tasks. Only the callback handed to the service keeps
// the completion: when the service drops an answer it will never give (a reset), the task ends
// canceled and nothing stays waiting on it.
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices::calls {

// The signed-in player's achievements; a missing list is an empty one.
engine::Task<std::vector<platform::gamesservice::RemoteAchievement>> LoadAchievements();
engine::Task<bool> Increment(const std::string& remoteId, int steps);
engine::Task<bool> Unlock(const std::string& remoteId);

}  // namespace mavo::sdk::framework::gameservices::calls
