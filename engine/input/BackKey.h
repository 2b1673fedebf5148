#pragma once
// The phone's back key goes to the screen on top. A screen the phone draws over the game (a
// games-service page, a sign-in sheet) claims it while it is up: its handler runs when the key is
// pressed, and the game's own screens leave the key alone (Claimed), also in the frame the claim
// ended in. Main thread.
#include <functional>

namespace engine {

class GameObject;

class BackKey {
 public:
  // Until `owner` is destroyed.
  static void Claim(GameObject* owner, std::function<void()> onBack);
  static bool Claimed();
};

}  // namespace engine
