#pragma once
// The games service's own screens, drawn over the game in the phone's sheet look: the sign-in sheet
// and the achievements page. Their buttons and the back key answer through GamesService.
#include <string>
#include <vector>

#include "platform/gamesservice/GamesService.h"

namespace engine {
class GameObject;
}

namespace platform::gamesservice {

// With the device's account: "Sign in" and "Cancel"; without one ("" ): the message and "OK".
engine::GameObject* BuildSignInSheet(const std::string& account);
// Every achievement of the service in its order, with the given progress.
engine::GameObject* BuildAchievementsPage(const std::vector<AchievementProgress>& progress);

}  // namespace platform::gamesservice
