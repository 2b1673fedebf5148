#pragma once
// A level's play mode: what differs between main, special, event, collection and stage levels.
// The level manager creates one per started level; the play screen hands it the player's choices.
namespace game {

class ILevelGamePlay {
 public:
  virtual ~ILevelGamePlay() = default;
  // The player confirmed leaving the level; the play screen closes itself afterwards.
  virtual void OnBackBtnClick() = 0;
};

}  // namespace game
