#pragma once
// One entry of the special level list: a picture reference and the fragments that unlock it.
//
//   {"id": "15_301_harbour", "a_g": "", "i_g": "", "diff": 15, "_unlockLevelDebris": 6}
#include <string>

#include "game/catalogue/PicConfig.h"

namespace game {

struct SpecialPicConfig : PicConfig {
  int _unlockLevelDebris = 0;  // fragments that unlock this special level

  int UnlockLevelDebris() const { return _unlockLevelDebris; }
  // The content root, "/PicAssets/thumbnail/", the id and the large or small thumbnail's name.
  std::string GetThumbnailLinkUrl(bool isHigh) const;

  friend bool operator==(const SpecialPicConfig&, const SpecialPicConfig&) = default;
};

}  // namespace game
