#pragma once
// The picture of a normal main level: drawn from the quick-pick stack, among its first 300
// pictures in the 15-difference phase and among all of them otherwise. The stack already
// leaves out used and ignored pictures.
#include <memory>
#include <optional>
#include <vector>

#include "game/catalogue/PicturePoolType.h"
#include "game/catalogue/SelectStrategy/ISelectStrategy.h"

namespace game {

class NormalLevelSelect {
 public:
  void InitSelectStrategies(PicturePoolType poolType);
  // None when the stack is empty or missing; the caller removes the picture from the stack.
  std::optional<DifferenceLibraryPic> SelectPic();

  const std::vector<std::unique_ptr<ISelectStrategy>>& SelectStrategies() const { return _selectStrategies; }

 private:
  std::vector<std::unique_ptr<ISelectStrategy>> _selectStrategies;
};

}  // namespace game
