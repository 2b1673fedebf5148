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

struct Composer {
  const ClipartLibrary& library;
  const ComposeOptions& options;
  Random& rng;
  Backdrop backdrop;
  Box area;  // where slots may lie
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

  // Height of an object whose feet are at `bottom`: nearer (lower) objects are bigger.
  double HeightAt(const ClipartObject& object, double bottom, double unit) const {
    if (object.sky) return unit * object.size * 0.8;
    const double depth = std::clamp((bottom - backdrop.horizon) / (options.height - backdrop.horizon), 0.0, 1.0);
    return unit * object.size * (0.62 + 0.58 * depth);
  }

  Placement Sized(int index, double centreX, double bottom, double height) const {
    const ClipartObject& object = library.Object(index);
    double h = height, w = h * object.Aspect();
    const double maxWidth = options.width * 0.27;
    if (w > maxWidth) w = maxWidth, h = w / object.Aspect();
    Placement p;
    p.object = index;
    p.ink = {centreX - w / 2, bottom - h, w, h};
    p.shadow = !object.sky;
    return p;
  }

  bool PlaceOne(const std::vector<int>& candidates, double unit) {
    for (int attempt = 0; attempt < 600; ++attempt) {
      const int index = rng.Pick(candidates);
      if (used.count(index) && attempt < 500) continue;
      const ClipartObject& object = library.Object(index);
      double bottom;
      if (object.sky)
        bottom = rng.Range(area.y + unit * 0.9, backdrop.horizon - 20);
      else
        bottom = rng.Range(backdrop.horizon + 60, area.Bottom() - 20);
      Placement p = Sized(index, 0, bottom, HeightAt(object, bottom, unit));
      const double half = p.ink.w / 2 + options.slotPadding;
      if (area.x + half >= area.Right() - half) continue;
      const double cx = rng.Range(area.x + half, area.Right() - half);
      p.ink.x = cx - p.ink.w / 2;
      const Box slot = SlotOf(p);
      if (!Fits(slot, slots.size())) continue;
      placed.push_back(p);
      slots.push_back(slot);
      used.insert(index);
      return true;
    }
    return false;
  }
};

// Weights of the ground groups; sky objects are counted apart.
const std::map<std::string, double>& GroundWeights() {
  static const std::map<std::string, double> weights{{"animal", 3.0},  {"bird", 1.8},   {"bug", 1.0},
                                                     {"tree", 1.3},    {"flower", 1.6}, {"house", 1.1},
                                                     {"vehicle", 1.5}, {"food", 1.3},   {"toy", 1.3}};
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
      for (int candidate : candidates) {
        if (candidate == original.object || c.used.count(candidate)) continue;
        Placement p =
            c.Sized(candidate, original.ink.CentreX(),
                    object.sky ? original.ink.CentreY() + original.ink.h / 2 : original.ink.Bottom(), original.ink.h);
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

  // Pictures with few differences still get a full scene.
  const int total = std::max(differenceCount + 3 + differenceCount / 4, 13);
  const int skyCount = sky.empty() ? 0 : (differenceCount >= 10 ? 2 : 1);
  // A larger unit for fewer objects, so pictures of every difference count are filled.
  double unit =
      std::clamp(std::sqrt(options.width * (options.height - plan.backdrop.horizon) * 0.8 / total), 120.0, 270.0);

  // Choose the groups first, biggest first, so large objects find room.
  std::vector<std::string> groups;
  int houses = 0, trees = 0;
  while (static_cast<int>(groups.size()) < total - skyCount) {
    std::string g = PickGroup(rng, groundGroups);
    if ((g == "house" && houses >= 3) || (g == "tree" && trees >= 3)) continue;
    houses += g == "house";
    trees += g == "tree";
    groups.push_back(g);
  }
  std::stable_sort(groups.begin(), groups.end(), [&](const std::string& a, const std::string& b) {
    return library.Object(library.Group(a, theme).front()).size > library.Object(library.Group(b, theme).front()).size;
  });

  for (int round = 0; round < 14; ++round, unit *= 0.95) {
    Composer c{library,
               options,
               rng,
               plan.backdrop,
               Box{options.edgeMargin, options.edgeMargin, options.width - 2 * options.edgeMargin,
                   options.height - 2 * options.edgeMargin},
               {},
               {},
               {}};
    bool ok = true;
    for (int i = 0; i < skyCount && ok; ++i) ok = c.PlaceOne(sky, unit);
    for (std::size_t i = 0; i < groups.size() && ok; ++i) ok = c.PlaceOne(library.Group(groups[i], theme), unit);
    if (!ok) continue;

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
    std::vector<Difference> diffs;
    for (std::size_t k = 0; k < order.size() && static_cast<int>(diffs.size()) < differenceCount; ++k) {
      const std::size_t slot = order[k];
      Difference diff;
      const EditKind wanted = kinds[diffs.size()];
      bool done = TryEdit(c, slot, wanted, diff);
      std::vector<EditKind> fallbacks = allKinds;  // in a random order, so no kind crowds out the others
      rng.Shuffle(fallbacks);
      for (std::size_t j = 0; !done && j < fallbacks.size(); ++j)
        if (fallbacks[j] != wanted) done = TryEdit(c, slot, fallbacks[j], diff);
      if (!done) continue;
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
