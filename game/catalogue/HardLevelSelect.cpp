#include "game/catalogue/HardLevelSelect.h"

#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/SelectStrategy/SelectStrategies.h"

namespace game {

std::optional<DifferenceLibraryPic> HardLevelSelect::SelectPic() {
  auto& library = DifferenceLibraryManager::Instance();
  const auto& stack = library.PlayerNotUsedPictureStackModel();
  const PicturePoolType type = stack ? stack->poolType : PicturePoolType::none;
  _selectStrategies.clear();
  PicListPtr candidates;
  if (stack && type == PicturePoolType::diff5To9 && _diff >= 5 && _diff <= 9) {
    candidates = std::make_shared<PicList>();
    for (const auto& pic : stack->Pics()) {
      if (pic.diff == _diff) candidates->push_back(pic);
    }
    if (candidates->empty()) candidates.reset();
  } else if (stack && type == PicturePoolType::diff10 && _diff == 10 && !stack->IsEmptyPool()) {
    candidates = std::make_shared<PicList>(stack->Pics());
  }
  if (!candidates) {
    // The library list with the ignore step already applied, kept by the library while neither
    // list changes: a pick over a large library is one random draw, not a copy and a filter.
    return RandomOneSelectStrategy::PickFrom(*library.GetSelectableLibraryPics(_diff));
  }
  _selectStrategies.push_back(std::make_unique<RandomOneSelectStrategy>());
  PicListPtr result = RunSelectChain(_selectStrategies, std::move(candidates));
  if (!result || result->empty()) return std::nullopt;
  return result->front();
}

}  // namespace game
