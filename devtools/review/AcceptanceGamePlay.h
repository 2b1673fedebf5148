#pragma once
// The play mode of a reviewed picture: no title, no level number, no rewards or records; a win
// opens the review end screen (titled with the picture's id) in place of the game's win screen.
#include <memory>
#include <string>

#include "game/play/ILevelGamePlay.h"

namespace game {
class LevelAsset;
}

namespace devtools::review {

class AcceptanceGamePlay : public game::GamePlayBase {
 public:
  explicit AcceptanceGamePlay(std::shared_ptr<game::LevelAsset> level);

  std::string LevelName() const override { return {}; }
  std::string LevelCategory() const override { return {}; }
  game::ERadsCategory RadsCategory_Continue() const override { return game::ERadsCategory::main_continue; }
  game::ERadsCategory RadsCategory_Hint() const override { return game::ERadsCategory::main_continue; }
  int Level() const override { return -1; }
  void GameStart(bool) override {}
  void GameFail() override {}
  void GameSuccess() override;
  void OnBackBtnClick() override;
  std::string InitLevelTitle() override { return {}; }

 private:
  std::string _pictureId;
};

}  // namespace devtools::review
