#pragma once
// Composes one picture puzzle: where each clip-art object stands over the backdrop, and
// which whole-object edits make the changed picture. Only geometry and choices here;
// PuzzleRenderer draws the plan.
//
// Every object gets a slot (its ink, its shadow and a little air) that overlaps no other
// slot and keeps clear of the picture's edges. An edit stays inside the slots of its
// object before and after the edit, so the regions of two differences never overlap and
// a patch holds its whole change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/contentgen/Backdrop.h"
#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/Geometry.h"

namespace contentgen {

enum class EditKind { Removed, Added, Replaced, Mirrored, Resized, Recoloured };
const char* EditKindName(EditKind kind);

// One object as drawn in one picture; `object` -1 is nothing.
struct Placement {
  int object = -1;
  Box ink;  // where the object's ink is drawn
  bool mirror = false;
  double hue = 0;  // degrees the object's colours are turned by
  bool shadow = true;

  bool Present() const { return object >= 0; }
  // The ink and the shadow under it.
  Box Extent() const;
  // The ellipse of the shadow: centre x, centre y, radius x, radius y.
  void ShadowEllipse(double& cx, double& cy, double& rx, double& ry) const;
};

struct Difference {
  EditKind kind = EditKind::Removed;
  Placement before;  // in the base picture
  Placement after;   // in the changed picture
  Box region;        // whole pixels: where the two pictures differ
};

struct PicturePlan {
  std::string id;
  int width = 1500;
  int height = 1000;
  Backdrop backdrop;
  std::vector<Placement> fixed;  // the same in both pictures
  std::vector<Difference> differences;
};

struct ComposeOptions {
  int width = 1500;
  int height = 1000;
  double edgeMargin = 40;  // no slot comes closer to an edge
  double slotPadding = 10;
  double circleLimit = 240;  // the largest found-circle the board draws (pictures below 15 differences)
  std::string theme;         // the backdrop's theme; empty: chosen by the seed
};

// Nullopt with the reason when the objects do not fit (too many differences for the size).
std::optional<PicturePlan> ComposePicture(const ClipartLibrary& library, const std::string& id, int differenceCount,
                                          uint64_t seed, const ComposeOptions& options = {},
                                          std::string* error = nullptr);

}  // namespace contentgen
