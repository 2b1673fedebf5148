#pragma once
// One step of a picture-selection chain: narrows, reorders or picks from the candidates it is
// given and hands the result to the next step; the chosen picture is the first of the last
// result. A step may return the list it was given or a new one; null stands for no list.
#include <memory>
#include <vector>

#include "game/catalogue/DifferenceLibraryPic.h"

namespace game {

using PicList = std::vector<DifferenceLibraryPic>;
using PicListPtr = std::shared_ptr<PicList>;

class ISelectStrategy {
 public:
  virtual ~ISelectStrategy() = default;
  virtual PicListPtr Select(PicListPtr pics) = 0;
};

// Passes `pics` through each step in order.
PicListPtr RunSelectChain(const std::vector<std::unique_ptr<ISelectStrategy>>& chain, PicListPtr pics);

}  // namespace game
