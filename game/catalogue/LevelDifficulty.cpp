/*
 * Maps a difficulty to fixed text; a number cast to the enum from outside its range also gives
 * "None", never null.
 */
#include "game/catalogue/LevelDifficulty.h"

namespace game {

const char* LevelDifficultyName(LevelDifficulty difficulty) {
  switch (difficulty) {
    case LevelDifficulty::Low: return "Low";
    case LevelDifficulty::Middle: return "Middle";
    case LevelDifficulty::High: return "High";
    case LevelDifficulty::High_P: return "High_P";
    case LevelDifficulty::High_PP: return "High_PP";
    default: return "None";
  }
}

}  // namespace game
