/*
 * Rebuilds the strategy chain for the pool's current phase on each pick and runs it over a copy of
 * the stack's pictures, so choosing leaves the stack as it was.
 */
#include "game/catalogue/NormalLevelSelect.h"

#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/SelectStrategy/SelectStrategies.h"

namespace game {

namespace {
constexpr int kDiff15Range = 300;
}  // namespace

void NormalLevelSelect::InitSelectStrategies(PicturePoolType poolType) {
  _selectStrategies.clear();
  // The range must run before the random pick: with 1000 candidates the draw is then among the
  // first 300.
  if (poolType == PicturePoolType::diff15) _selectStrategies.push_back(std::make_unique<RangeSelectStrategy>(0, kDiff15Range));
  _selectStrategies.push_back(std::make_unique<RandomOneSelectStrategy>());
}

std::optional<DifferenceLibraryPic> NormalLevelSelect::SelectPic() {
  const auto& stack = DifferenceLibraryManager::Instance().PlayerNotUsedPictureStackModel();
  InitSelectStrategies(stack ? stack->poolType : PicturePoolType::none);
  auto candidates = std::make_shared<PicList>();
  if (stack) *candidates = stack->Pics();
  PicListPtr result = RunSelectChain(_selectStrategies, std::move(candidates));
  if (!result || result->empty()) return std::nullopt;
  return result->front();
}

}  // namespace game
