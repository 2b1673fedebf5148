#pragma once

namespace game {

// The phase of the picture pool rotation; stored as its number.
enum class PicturePoolType {
  none = 0,      // a new pool
  diff15 = 1,    // difference count 15, every rating score
  diff10 = 2,    // difference count 10, one rating score
  diff5To9 = 3,  // difference counts 9 to 5, one rating score
};

}  // namespace game
