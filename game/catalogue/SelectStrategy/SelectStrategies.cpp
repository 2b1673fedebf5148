/*
 * Filters, cuts, sorts and draws from candidate lists, each step feeding the next. Lists travel as
 * shared pointers: a step may hand back the list it was given, so a result can be the caller's own
 * list, and TimeSelectStrategy reorders that list itself. Every step turns a null list into an
 * empty one, which lets later steps read it without harm. The two ignore steps share SubtractById,
 * which needs a list that is not null once there are ids to leave out.
 */
#include "game/catalogue/SelectStrategy/SelectStrategies.h"

#include <algorithm>
#include <limits>

#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/RandomUtil.h"

namespace game {

// An empty chain returns `pics` as it came, null included.
PicListPtr RunSelectChain(const std::vector<std::unique_ptr<ISelectStrategy>>& chain, PicListPtr pics) {
  for (const auto& step : chain) pics = step->Select(std::move(pics));
  return pics;
}

PicListPtr SubtractById(PicListPtr pics, const std::unordered_set<std::string>& ids) {
  if (ids.empty()) return pics;
  auto kept = std::make_shared<PicList>();
  for (const auto& pic : *pics) {
    if (!ids.contains(pic.id)) kept->push_back(pic);
  }
  return kept;
}

std::optional<DifferenceLibraryPic> RandomOneSelectStrategy::PickFrom(const PicList& pics) {
  if (pics.empty()) return std::nullopt;
  return pics[static_cast<std::size_t>(RandomUtil::NextInt(static_cast<int>(pics.size())))];
}

PicListPtr RandomOneSelectStrategy::Select(PicListPtr pics) {
  if (!pics) return std::make_shared<PicList>();
  if (pics->empty()) return pics;
  // PickFrom has a value here because the empty list was returned above.
  return std::make_shared<PicList>(PicList{*PickFrom(*pics)});
}

PicListPtr RangeSelectStrategy::Select(PicListPtr pics) {
  if (!pics) return std::make_shared<PicList>();
  if (pics->empty()) return pics;
  // A signed count keeps the comparisons right for negative limits, which an unsigned size would
  // turn into huge numbers.
  const auto count = static_cast<long long>(pics->size());
  if (count < _min) return std::make_shared<PicList>();
  if (count <= _max) return pics;
  // With limits 2 and 5, one picture gives none, four give all four, and eight give positions 2, 3
  // and 4. A negative minimum starts at 0, and a maximum below the minimum gives an empty range
  // instead of a reversed one.
  const auto from = static_cast<std::ptrdiff_t>(std::max(_min, 0));
  const auto to = static_cast<std::ptrdiff_t>(std::max(_max, _min));
  return std::make_shared<PicList>(pics->begin() + from, pics->begin() + std::max(from, to));
}

PicListPtr IgnoreSelectStrategy::Select(PicListPtr pics) {
  if (!pics) return std::make_shared<PicList>();
  if (pics->empty()) return pics;
  std::unordered_set<std::string> ids;
  // Without an ignore configuration the set stays empty and the list comes back unchanged.
  if (const auto& ignore = DifferenceLibraryManager::Instance().IgnoreConfig()) {
    for (const auto& item : ignore->datas) {
      if (item.type == IgnoreItem::kTypeId) ids.insert(item.id);
    }
  }
  return SubtractById(std::move(pics), ids);
}

PicListPtr PackageIgnoreSelectStrategy::Select(PicListPtr pics) {
  if (!pics) return std::make_shared<PicList>();
  const auto& paths = PackageLevelConfig::Instance()->LevelPaths;
  // Paths are compared with picture ids as whole texts, so only an exact match leaves a picture
  // out.
  return SubtractById(std::move(pics), std::unordered_set<std::string>(paths.begin(), paths.end()));
}

PicListPtr MediationSelectStrategy::Select(PicListPtr pics) {
  auto part = std::make_shared<PicList>();
  if (!pics) return part;
  const double count = static_cast<double>(pics->size());
  // Ten pictures with 0.25 to 0.5 give 2 and 5, so positions 2 to 4. Clamping keeps fractions
  // outside 0 to 1 within the list, and the max below makes a reversed pair empty.
  const auto clampIndex = [&](float fraction) {
    return static_cast<std::size_t>(std::clamp(static_cast<double>(fraction) * count, 0.0, count));
  };
  const std::size_t s = clampIndex(startPercentage);
  const std::size_t e = std::max(s, clampIndex(endPercentage));
  part->assign(pics->begin() + static_cast<std::ptrdiff_t>(s), pics->begin() + static_cast<std::ptrdiff_t>(e));
  return part;
}

PicListPtr PlayerUsedSelectStrategy::Select(PicListPtr pics) {
  if (!pics) return std::make_shared<PicList>();
  const auto* used = DifferenceLibraryManager::Instance().PlayerUsePictureModel();
  const std::map<std::string, int>* counts = used ? used->GetDiffUseDict(_diff) : nullptr;
  if (!counts) return pics;
  int least = 0;
  // With counts a:1 and b:2 for pictures a, b and c, least stays 0 and only c is kept. Once c has
  // 1 as well, least becomes 1 and a and c are kept.
  if (counts->size() >= pics->size()) {
    least = std::numeric_limits<int>::max();
    for (const auto& [id, count] : *counts) least = std::min(least, count);
  }
  auto kept = std::make_shared<PicList>();
  for (const auto& pic : *pics) {
    auto it = counts->find(pic.id);
    if (it == counts->end() || it->second == least) kept->push_back(pic);
  }
  return kept;
}

PicListPtr TimeSelectStrategy::Select(PicListPtr pics) {
  if (!pics) return std::make_shared<PicList>();
  // The sort is not stable, so pictures with equal times may come out in either order.
  std::sort(pics->begin(), pics->end(), [](const DifferenceLibraryPic& a, const DifferenceLibraryPic& b) {
    return a.time > b.time;
  });
  return pics;
}

}  // namespace game
