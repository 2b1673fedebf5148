#pragma once
// The daily task kinds; the number is the task id used in every list and file.
namespace game {

enum class EDailyTaskConfiguration : int {
  None = 0,
  logGame = 1,
  useHide = 2,
  clickDiff = 3,
  watchVideo = 4,
  playEventLevel = 5,
  scaleImage = 6,
  playSpecialLevel = 7,
  playMainLevel = 8,
  playAtlasLevel = 9,
};

}  // namespace game
