#pragma once
// The difficulty a postcard's level slot asks for; Low to High_PP are the five picture buckets.
namespace game {

enum class LevelDifficulty { None = 0, Low = 1, Middle = 2, High = 3, High_P = 4, High_PP = 5 };

// "Low", "Middle", "High", "High_P", "High_PP", else "None".
const char* LevelDifficultyName(LevelDifficulty difficulty);

}  // namespace game
