#pragma once
// The picture of one stage of a hard or super-hard level, of difference count _diff: from the
// quick-pick stack when the pool phase holds pictures of that count, else from the library
// list of that count without its ignored pictures; drawn uniformly either way.
#include <memory>
#include <optional>
#include <vector>

#include "game/catalogue/SelectStrategy/ISelectStrategy.h"

namespace game {

class HardLevelSelect {
 public:
  explicit HardLevelSelect(int diff) : _diff(diff) {}
  std::optional<DifferenceLibraryPic> SelectPic();

 private:
  int _diff;
  std::vector<std::unique_ptr<ISelectStrategy>> _selectStrategies;
};

}  // namespace game
