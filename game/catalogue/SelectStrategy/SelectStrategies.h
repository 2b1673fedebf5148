#pragma once
// The selection steps. The chains of normal and hard levels use the random, range and ignore
// steps; the others are there for further chains.
#include <optional>
#include <string>
#include <unordered_set>

#include "game/catalogue/SelectStrategy/ISelectStrategy.h"

namespace game {

// One picture at a uniformly random position.
class RandomOneSelectStrategy : public ISelectStrategy {
 public:
  PicListPtr Select(PicListPtr pics) override;
  // The draw itself, without copying the candidates; none for no candidate.
  static std::optional<DifferenceLibraryPic> PickFrom(const PicList& pics);
};

// Fewer than _min pictures: none; at most _max: all of them; else positions _min to _max - 1.
class RangeSelectStrategy : public ISelectStrategy {
 public:
  RangeSelectStrategy(int min, int max) : _min(min), _max(max) {}
  PicListPtr Select(PicListPtr pics) override;

 private:
  int _min;
  int _max;
};

// Leaves out the pictures named by the ignore list's entries of type "id".
class IgnoreSelectStrategy : public ISelectStrategy {
 public:
  PicListPtr Select(PicListPtr pics) override;
};

// Leaves out the packaged levels' pictures.
class PackageIgnoreSelectStrategy : public ISelectStrategy {
 public:
  PicListPtr Select(PicListPtr pics) override;
};

// Positions start x count to end x count - 1 (truncated), fractions of the list's length.
class MediationSelectStrategy : public ISelectStrategy {
 public:
  MediationSelectStrategy(float startPercentage, float endPercentage)
      : startPercentage(startPercentage), endPercentage(endPercentage) {}
  PicListPtr Select(PicListPtr pics) override;

  float startPercentage;
  float endPercentage;
};

// The least used pictures of a difference count: those without a use count when some have
// none, else those whose count is the smallest.
class PlayerUsedSelectStrategy : public ISelectStrategy {
 public:
  explicit PlayerUsedSelectStrategy(int diff) : _diff(diff) {}
  PicListPtr Select(PicListPtr pics) override;

 private:
  int _diff;
};

// Sorts by `time`, newest first, in place.
class TimeSelectStrategy : public ISelectStrategy {
 public:
  PicListPtr Select(PicListPtr pics) override;
};

// The pictures of `pics` whose id is not in `ids`, in order (`pics` itself when `ids` is empty).
PicListPtr SubtractById(PicListPtr pics, const std::unordered_set<std::string>& ids);

}  // namespace game
