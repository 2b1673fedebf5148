#pragma once
// The declarations of the game's screens, area by area, handed to the screen manager before it starts.
namespace game {

class GameViewRegistry {
 public:
  // Declares every screen class of every area, in the order the pre-creation follows; again replaces.
  static void RegisterGameViews();
};

}  // namespace game
