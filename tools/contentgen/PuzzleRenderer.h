#pragma once
// Draws a picture plan: the base picture, the changed picture, and from them the patch of
// each difference (the changed picture over its region) and a frame sprite that rings it.
#include <vector>

#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/PuzzleComposer.h"
#include "tools/contentgen/Raster.h"

namespace contentgen {

struct RenderedPuzzle {
  Surface base;
  Surface changed;
  std::vector<Surface> patches;  // one per difference, the size of its region, clear where nothing changed
  std::vector<Surface> frames;   // one per difference, centred on its region
};

// Frames reach this far outside their region.
inline constexpr double kFrameOutset = 12;
// How far a patch stays opaque around the pixels that changed.
inline constexpr int kPatchBleed = 2;

bool DrawPlacement(cairo_t* cr, const ClipartLibrary& library, const Placement& placement);
RenderedPuzzle RenderPuzzle(const ClipartLibrary& library, const PicturePlan& plan);
Surface DrawFrame(const Box& region);
// The changed picture over the whole-pixel `region`, transparent where it equals the base.
Surface CutPatch(const Surface& base, const Surface& changed, const Box& region);

}  // namespace contentgen
