#pragma once
// The declarations of the game's screens, handed to the screen manager before it starts.
namespace game {

class GameViewRegistry {
 public:
  // Declares every screen class, in the order the pre-creation follows; again replaces.
  static void RegisterGameViews();
};

}  // namespace game
