#include "tools/contentgen/PuzzleComposer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace contentgen {

const char* EditKindName(EditKind kind) {
  switch (kind) {
    case EditKind::Removed:
      return "removed";
    case EditKind::Added:
      return "added";
    case EditKind::Replaced:
      return "replaced";
    case EditKind::Mirrored:
      return "mirrored";
    case EditKind::Resized:
      return "resized";
    case EditKind::Recoloured:
      return "recoloured";
  }
  return "?";
}

void Placement::ShadowEllipse(double& cx, double& cy, double& rx, double& ry) const {
  cx = ink.CentreX();
  cy = ink.Bottom() - ink.h * 0.03;
  rx = ink.w * 0.46;
  ry = std::clamp(ink.h * 0.07, 5.0, 16.0);
}

Box Placement::Extent() const {
  if (!Present()) return {};
  if (!shadow) return ink;
  double cx, cy, rx, ry;
  ShadowEllipse(cx, cy, rx, ry);
  Box extent = ink;
  extent.h = std::max(ink.h, cy + ry - ink.y);
  return extent;
}

namespace {

// Ink height of each size class standing nearest the viewer. Small things are drawn larger
// than life so that a bug still reads as a bug.
double ClassHeight(SizeClass size) {
  switch (size) {
    case SizeClass::Tiny:
      return 80;
    case SizeClass::Small:
      return 120;
    case SizeClass::Medium:
      return 175;
    case SizeClass::Large:
      return 245;
    case SizeClass::Huge:
      return 390;
  }
  return 150;
}
// At the ground's far edge objects are drawn this much smaller; sky objects are far away.
constexpr double kFarScale = 0.5;
constexpr double kSkyScale = 0.7;

// Where on the ground (0 far, 1 near) a class stands: tiny things far away would vanish,
// huge ones in front would hide the scene.
void DepthRange(SizeClass size, double& lo, double& hi) {
  lo = size == SizeClass::Tiny ? 0.4 : size == SizeClass::Small ? 0.15 : 0.0;
  hi = size == SizeClass::Huge ? 0.55 : size == SizeClass::Large ? 0.9 : 1.0;
}

double Gap(const Box& a, const Box& b) {
  const double dx = std::max({0.0, a.x - b.Right(), b.x - a.Right()});
  const double dy = std::max({0.0, a.y - b.Bottom(), b.y - a.Bottom()});
  return std::hypot(dx, dy);
}

// A grid over the ground band, about 240 by 170 pixels a cell: a bare cell is a bare patch of ground.
std::vector<Box> GroundCells(const Box& band) {
  const int columns = std::max(1, static_cast<int>(std::lround(band.w / 240)));
  const int rows = std::max(1, static_cast<int>(std::lround(band.h / 170)));
  std::vector<Box> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      cells.push_back({band.x + band.w * c / columns, band.y + band.h * r / rows, band.w / columns, band.h / rows});
  return cells;
}

struct Composer {
  const ClipartLibrary& library;
  const ComposeOptions& options;
  Random& rng;
  Backdrop backdrop;
  Box area;           // where slots may lie
  double scale = 1;   // of every class height, the same for the whole picture
  std::vector<Placement> placed;
  std::vector<Box> slots;
  std::set<int> used;
  double regionLimit = 0;  // largest side of a difference's region; 0: none

  bool Small(const Box& region) const { return regionLimit <= 0 || std::max(region.w, region.h) <= regionLimit; }

  Box SlotOf(const Placement& p) const { return p.Present() ? p.Extent().Grown(options.slotPadding) : Box{}; }

  bool Fits(const Box& slot, std::size_t except) const {
    if (!slot.Inside(area)) return false;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (i != except && slot.Overlaps(slots[i], 4)) return false;
    return true;
  }

  // The band where the feet of ground objects go: on the ground, and low enough that the
  // shadow and the slot's air stay inside the area.
  double GroundNear() const { return area.Bottom() - options.slotPadding - 16; }
  double Depth(double bottom) const {
    return std::clamp((bottom - backdrop.GroundTop()) / (GroundNear() - backdrop.GroundTop()), 0.0, 1.0);
  }
  double BottomAt(double depth) const {
    return backdrop.GroundTop() + depth * (GroundNear() - backdrop.GroundTop());
  }

  // Ink height of an object whose feet are at `bottom`: nearer (lower) objects are bigger.
  double HeightAt(const ClipartObject& object, double bottom) const {
    const double h = ClassHeight(object.size) * scale;
    if (object.sky) return h * kSkyScale;
    return h * (kFarScale + (1 - kFarScale) * Depth(bottom));
  }

  Placement Sized(int index, double centreX, double bottom, double height) const {
    const ClipartObject& object = library.Object(index);
    const double h = height, w = h * object.Aspect();
    Placement p;
    p.object = index;
    p.ink = {centreX - w / 2, bottom - h, w, h};
    p.shadow = !object.sky;
    return p;
  }

  // A placement of `index` with its feet (or, in the sky, its bottom) at a random point of
  // `where`, or nullopt when it does not fit there.
  std::optional<Placement> Candidate(int index, const Box& where) {
    const ClipartObject& object = library.Object(index);
    double bottom;
    if (object.sky) {
      bottom = rng.Range(where.y, where.Bottom());
    } else {
      double lo, hi;
      DepthRange(object.size, lo, hi);
      lo = std::max(BottomAt(lo), where.y), hi = std::min(BottomAt(hi), where.Bottom());
      if (lo > hi) return std::nullopt;
      bottom = rng.Range(lo, hi);
    }
    Placement p = Sized(index, 0, bottom, HeightAt(object, bottom));
    if (p.ink.w > options.width * 0.3) return std::nullopt;
    const double half = p.ink.w / 2 + options.slotPadding;
    const double left = std::max(where.x, area.x + half), right = std::min(where.Right(), area.Right() - half);
    if (left >= right) return std::nullopt;
    const double cx = rng.Range(left, right);
    p.ink.x = cx - p.ink.w / 2;
    if (!Fits(SlotOf(p), slots.size())) return std::nullopt;
    return p;
  }

  void Add(const Placement& p) {
    placed.push_back(p);
    slots.push_back(SlotOf(p));
    used.insert(p.object);
  }

  // The band a sky or a ground object may stand in.
  Box Band(bool sky) const {
    if (sky) return {area.x, area.y + 80, area.w, backdrop.horizon - 20 - area.y - 80};
    return {area.x, backdrop.GroundTop(), area.w, GroundNear() - backdrop.GroundTop()};
  }

  // Best of several fitting candidates: the one farthest from everything placed, so that
  // objects spread evenly over the picture instead of clumping.
  bool PlaceOne(int index) {
    const Box band = Band(library.Object(index).sky);
    std::optional<Placement> best;
    double bestGap = -1;
    int fitting = 0;
    for (int attempt = 0; attempt < 300 && fitting < 24; ++attempt) {
      auto p = Candidate(index, band);
      if (!p) continue;
      ++fitting;
      const Box slot = SlotOf(*p);
      double gap = 1e9;
      for (const Box& other : slots) gap = std::min(gap, Gap(slot, other));
      if (gap > bestGap) bestGap = gap, best = p;
    }
    if (!best) return false;
    Add(*best);
    return true;
  }

  // Fills the cells of a grid over the ground that no object reaches, so no large part of
  // the ground stays bare.
  void FillGround(const std::vector<int>& fillers) {
    if (fillers.empty()) return;
    const Box band = Band(false);
    for (const Box& cell : GroundCells(band)) {
      bool bare = true;
      for (const Placement& p : placed) bare = bare && !p.ink.Overlaps(cell);
      for (int attempt = 0; bare && attempt < 120; ++attempt) {
        const int index = rng.Pick(fillers);
        if (used.count(index)) continue;
        auto p = Candidate(index, cell);
        if (!p) continue;
        Add(*p);
        bare = false;
      }
    }
  }
};

// Weights of the ground groups; sky objects are counted apart.
const std::map<std::string, double>& GroundWeights() {
  static const std::map<std::string, double> weights{{"animal", 3.0},  {"bird", 1.8},   {"bug", 1.0},
                                                     {"tree", 1.3},    {"flower", 1.6}, {"house", 1.1},
                                                     {"vehicle", 1.5}, {"food", 1.0},   {"toy", 1.3}};
  return weights;
}

std::string PickGroup(Random& rng, const std::vector<std::string>& groups) {
  double total = 0;
  for (const auto& g : groups) total += GroundWeights().count(g) ? GroundWeights().at(g) : 1.0;
  double roll = rng.Range(0, total);
  for (const auto& g : groups) {
    roll -= GroundWeights().count(g) ? GroundWeights().at(g) : 1.0;
    if (roll <= 0) return g;
  }
  return groups.back();
}

bool TryEdit(Composer& c, std::size_t slotIndex, EditKind kind, Difference& diff) {
  const Placement& original = c.placed[slotIndex];
  const ClipartObject& object = c.library.Object(original.object);
  diff.kind = kind;
  diff.before = original;
  diff.after = original;
  switch (kind) {
    case EditKind::Removed:
      diff.after = Placement{};
      return true;
    case EditKind::Added:
      diff.before = Placement{};
      return true;
    case EditKind::Mirrored:
      if (!object.mirrorable) return false;
      diff.after.mirror = !original.mirror;
      return true;
    case EditKind::Recoloured:
      if (!object.colourful) return false;
      diff.after.hue = c.rng.Range(100, 260);
      return true;
    case EditKind::Resized: {
      for (double factor : {1.32, 0.62}) {
        Placement p = c.Sized(original.object, original.ink.CentreX(),
                              object.sky ? original.ink.CentreY() + original.ink.h * factor / 2 : original.ink.Bottom(),
                              original.ink.h * factor);
        // A size limit may have kept the object as it was.
        const bool shows = std::abs(p.ink.h - original.ink.h) > original.ink.h * 0.2;
        const Box region = Box::Union(c.SlotOf(p), c.slots[slotIndex]);
        if (shows && c.Small(region) && c.Fits(region, slotIndex)) {
          diff.after = p;
          return true;
        }
      }
      return false;
    }
    case EditKind::Replaced: {
      std::vector<int> candidates = c.library.Group(object.group, c.backdrop.theme);
      c.rng.Shuffle(candidates);
      // Something of the same size first; another size is drawn at its own class's size.
      std::stable_partition(candidates.begin(), candidates.end(),
                            [&](int i) { return c.library.Object(i).size == object.size; });
      for (int candidate : candidates) {
        if (candidate == original.object || c.used.count(candidate)) continue;
        const ClipartObject& other = c.library.Object(candidate);
        const double height = c.HeightAt(other, original.ink.Bottom());
        Placement p = c.Sized(candidate, original.ink.CentreX(),
                              object.sky ? original.ink.CentreY() + height / 2 : original.ink.Bottom(), height);
        const Box region = Box::Union(c.SlotOf(p), c.slots[slotIndex]);
        if (c.Small(region) && c.Fits(region, slotIndex)) {
          diff.after = p;
          c.used.insert(candidate);
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

}  // namespace

std::optional<PicturePlan> ComposePicture(const ClipartLibrary& library, const std::string& id, int differenceCount,
                                          uint64_t seed, const ComposeOptions& options, std::string* error) {
  Random rng = Random::For(seed, id);
  PicturePlan plan;
  plan.id = id;
  plan.width = options.width;
  plan.height = options.height;
  plan.backdrop.theme = rng.Pick(Backdrop::Themes());
  if (!options.theme.empty()) plan.backdrop.theme = options.theme;
  plan.backdrop.horizon = std::round(rng.Range(0.34, 0.41) * options.height);
  plan.backdrop.seed = rng.Next();

  const std::string& theme = plan.backdrop.theme;
  std::vector<std::string> groundGroups;
  for (const auto& g : library.GroupNames())
    if (!library.Group(g, theme).empty() && !library.Object(library.Group(g, theme).front()).sky)
      groundGroups.push_back(g);
  const std::vector<int> sky = library.Group("sky", theme);
  if (groundGroups.empty()) {
    if (error) *error = "no ground objects in the clip art";
    return std::nullopt;
  }
  std::vector<int> fillers;
  for (const auto& g : groundGroups)
    for (int i : library.Group(g, theme)) fillers.push_back(i);

  // Pictures with few differences still get a full scene.
  const int total = std::max(differenceCount + 6 + differenceCount / 3, 16);
  const int skyCount = sky.empty() ? 0 : (differenceCount >= 10 ? 3 : 2);
  // Below 15 differences only objects that fit a found-circle change: keep enough of them.
  const int bigLimit = std::min(6, differenceCount < 15 ? total - skyCount - differenceCount - 2 : 6);

  double scale = 1;
  for (int round = 0; round < 14; ++round, scale *= 0.95) {
    Composer c{library,
               options,
               rng,
               plan.backdrop,
               Box{options.edgeMargin, options.edgeMargin, options.width - 2 * options.edgeMargin,
                   options.height - 2 * options.edgeMargin},
               scale,
               {},
               {},
               {}};
    // The objects of the scene, the biggest placed first so that they find room.
    std::vector<int> chosen;
    std::set<int> taken;
    int big = 0, houses = 0, trees = 0;
    for (int i = 0; i < skyCount; ++i) {
      const int index = rng.Pick(sky);
      if (taken.insert(index).second) chosen.push_back(index);
    }
    for (int guard = 0; static_cast<int>(chosen.size()) < total && guard < 1000; ++guard) {
      const std::string g = PickGroup(rng, groundGroups);
      const int index = rng.Pick(library.Group(g, theme));
      const bool isBig = library.Object(index).size >= SizeClass::Large;
      if (taken.count(index) || (isBig && big >= bigLimit) || (g == "house" && houses >= 2) ||
          (g == "tree" && trees >= 3))
        continue;
      big += isBig, houses += g == "house", trees += g == "tree";
      taken.insert(index);
      chosen.push_back(index);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](int a, int b) { return library.Object(a).size > library.Object(b).size; });
    bool ok = true;
    for (std::size_t i = 0; i < chosen.size() && ok; ++i) ok = c.PlaceOne(chosen[i]);
    if (!ok) continue;
    c.FillGround(fillers);

    std::vector<std::size_t> order(c.placed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    rng.Shuffle(order);
    if (differenceCount < 15) {
      // Below 15 differences the board marks a found difference with a circle of at most
      // options.circleLimit: only objects that fit one change.
      c.regionLimit = options.circleLimit;
      order.erase(std::remove_if(order.begin(), order.end(), [&](std::size_t i) { return !c.Small(c.slots[i]); }),
                  order.end());
    }
    const std::vector<EditKind> allKinds{EditKind::Removed,  EditKind::Added,   EditKind::Replaced,
                                         EditKind::Mirrored, EditKind::Resized, EditKind::Recoloured};
    std::vector<EditKind> kinds;
    while (static_cast<int>(kinds.size()) < differenceCount) {
      std::vector<EditKind> round6 = allKinds;
      rng.Shuffle(round6);
      kinds.insert(kinds.end(), round6.begin(), round6.end());
    }

    std::vector<bool> edited(c.placed.size(), false);
    // The ink of each object in the base and in the changed picture: an edit may not leave a
    // cell of the ground bare in either picture that was covered before.
    std::vector<Box> baseInk, changedInk;
    for (const auto& p : c.placed) baseInk.push_back(p.ink), changedInk.push_back(p.ink);
    const std::vector<Box> cells = GroundCells(c.Band(false));
    auto keepsCover = [&](std::size_t slot, const Difference& diff) {
      const Box before = diff.before.Present() ? diff.before.ink : Box{};
      const Box after = diff.after.Present() ? diff.after.ink : Box{};
      for (const Box& cell : cells)
        for (const auto* pictureInk : {&baseInk, &changedInk}) {
          const Box& now = pictureInk == &baseInk ? before : after;
          if (!now.Empty() && now.Overlaps(cell)) continue;
          if (!(*pictureInk)[slot].Overlaps(cell)) continue;  // it did not cover the cell anyway
          bool other = false;
          for (std::size_t j = 0; j < pictureInk->size() && !other; ++j)
            other = j != slot && !(*pictureInk)[j].Empty() && (*pictureInk)[j].Overlaps(cell);
          if (!other) return false;
        }
      return true;
    };
    std::vector<Difference> diffs;
    for (std::size_t k = 0; k < order.size() && static_cast<int>(diffs.size()) < differenceCount; ++k) {
      const std::size_t slot = order[k];
      Difference diff;
      const EditKind wanted = kinds[diffs.size()];
      bool done = TryEdit(c, slot, wanted, diff) && keepsCover(slot, diff);
      std::vector<EditKind> fallbacks = allKinds;  // in a random order, so no kind crowds out the others
      rng.Shuffle(fallbacks);
      for (std::size_t j = 0; !done && j < fallbacks.size(); ++j)
        if (fallbacks[j] != wanted) done = TryEdit(c, slot, fallbacks[j], diff) && keepsCover(slot, diff);
      if (!done) continue;
      baseInk[slot] = diff.before.Present() ? diff.before.ink : Box{};
      changedInk[slot] = diff.after.Present() ? diff.after.ink : Box{};
      c.slots[slot] = Box::Union(c.SlotOf(diff.before), c.SlotOf(diff.after));
      diff.region = c.slots[slot].Snapped();
      edited[slot] = true;
      diffs.push_back(diff);
    }
    if (static_cast<int>(diffs.size()) < differenceCount) continue;

    for (std::size_t i = 0; i < c.placed.size(); ++i)
      if (!edited[i]) plan.fixed.push_back(c.placed[i]);
    // Players read a picture left to right; number the differences so.
    std::sort(diffs.begin(), diffs.end(), [](const Difference& a, const Difference& b) {
      return a.region.CentreX() != b.region.CentreX() ? a.region.CentreX() < b.region.CentreX()
                                                      : a.region.CentreY() < b.region.CentreY();
    });
    plan.differences = std::move(diffs);
    return plan;
  }
  if (error) *error = id + ": " + std::to_string(differenceCount) + " differences do not fit the picture";
  return std::nullopt;
}

}  // namespace contentgen
